#pragma once

#include <QString>

namespace norva::links {

/// The supervisory authority's reporting portal.
inline const QString kPortal = QStringLiteral("https://lk.rpn.gov.ru/");
/// The product's web site (also the technical support site).
inline const QString kSite = QStringLiteral("https://norvalink.ru/");
/// Where a PDF reader can be downloaded.
inline const QString kReaderDownload = QStringLiteral("https://get.adobe.com/reader/");

} // namespace norva::links
