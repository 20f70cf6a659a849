/*
 * Turns a configured address into a folder URL and resolves the companion's pages inside it.
 * Unusable addresses fall back to the default.
 */
#include "desktop/ui/MakerSite.h"

#include <QUrlQuery>

namespace {

QUrl siteFolder(const QString& address) {
    QUrl url(address.trimmed(), QUrl::StrictMode);
    // A URL that is invalid, relative or has no host is replaced by the default.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        url = QUrl(MakerSite::kDefaultAddress);
    // Pages resolve inside the site's folder, also when the address was given without its
    // closing slash.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    // The query and fragment are dropped, so a resolved page carries only its own.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace

MakerSite::MakerSite(const QString& address) : address_(siteFolder(address)) {}

QUrl MakerSite::updatePage(const QString& majorMinor) const {
    // Because the path ends in a slash, resolving appends case.asp to the folder instead of
    // replacing its last segment.
    QUrl page = address_.resolved(QUrl(QStringLiteral("case.asp")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("choice"), majorMinor);
    page.setQuery(query);
    return page;
}

QUrl MakerSite::featurePage() const {
    return address_.resolved(QUrl(QStringLiteral("faq_form.htm")));
}
