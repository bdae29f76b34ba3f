/*
 * Builds the hidden "Ничего не найдено." label, its layout space kept while hidden so that showing
 * it shifts nothing.
 */
#include "widgets/notfoundline.h"

#include <QLabel>

namespace norva {

QLabel *newNotFoundLine(QWidget *parent)
{
    auto *line = new QLabel(QStringLiteral("Ничего не найдено."), parent);
    line->setObjectName(QStringLiteral("notFound"));
    QSizePolicy keepPlace = line->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    line->setSizePolicy(keepPlace);
    line->hide();
    return line;
}

} // namespace norva
