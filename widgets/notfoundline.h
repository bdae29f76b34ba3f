#pragma once

class QLabel;
class QWidget;

namespace norva {

/// The line "Ничего не найдено." a search shows while it finds nothing:
/// hidden at first, its place kept in the layout so that the list below it
/// does not move when it shows.
QLabel *newNotFoundLine(QWidget *parent);

} // namespace norva
