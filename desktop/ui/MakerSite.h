#pragma once

#include <QString>
#include <QUrl>

// The maker's web site and the two pages the companion opens there.
class MakerSite {
  public:
    // A placeholder of our own, so that nothing real is contacted until a site is set.
    static inline const QString kDefaultAddress =
        QStringLiteral("https://www.example.com/basketeer/");

    // The site's address; an empty or unusable one stands for the default.
    explicit MakerSite(const QString& address);

    const QUrl& address() const { return address_; }
    // The site's page case.asp asking about a release: "case.asp?choice=4.11".
    QUrl updatePage(const QString& majorMinor) const;
    // The site's page faq_form.htm.
    QUrl featurePage() const;

  private:
    QUrl address_;
};
