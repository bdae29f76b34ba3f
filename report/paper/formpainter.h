#pragma once

#include "report/core/printedform.h"

#include <functional>

class QPagedPaintDevice;

namespace norva {

/// Lays the form out on pages: the title page, then the table with its
/// headings repeated on every page, the totals, the burial figures and the
/// signature block; "Страница N из M" at the foot of each page. The same
/// code draws the print preview, the printer's pages and the PDF.
class FormPainter
{
public:
    /// Called after each laid-out row with (done, total); false cancels.
    using Progress = std::function<bool(int done, int total)>;

    explicit FormPainter(const PrintedForm &form) : m_form(form) {}

    /// Sets A4 landscape with 10 mm margins on \a device.
    static void preparePage(QPagedPaintDevice &device);

    /// Paints every page on \a device (already started pages are not
    /// assumed: the painter is opened here). Returns the number of pages,
    /// 0 when cancelled or the device cannot be painted on.
    int paint(QPagedPaintDevice &device, const Progress &progress = {}) const;

private:
    const PrintedForm &m_form;
};

} // namespace norva
