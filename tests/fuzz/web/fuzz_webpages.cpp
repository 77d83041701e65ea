// Any page bytes decode, and every cutting and cleaning rule runs on the text
// without a crash. What is cut lies inside the page, a cleaned name stays a
// bare name, the lyrics filter leaves no control character but CR LF, and
// decoded character references take no more room than they did.
#include "characterreferences.h"
#include "pagecutters.h"
#include "pagedecoding.h"
#include "webaddresses.h"

#include <cstdint>
#include <cstdlib>

using namespace webpages;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first line, when there is one, plays the reply's Content-Type.
    const qsizetype nl = bytes.indexOf('\n');
    const QByteArray contentType = nl >= 0 ? bytes.left(nl) : QByteArray();
    const QString page = DecodePage(nl >= 0 ? bytes.mid(nl + 1) : bytes, contentType);

    if (LowerSameLength(page).size() != page.size() || UpperSameLength(page).size() != page.size()) abort();

    const QString cover = CutCoverAddress(page);
    if (!cover.isEmpty() && (!cover.endsWith(QStringLiteral(".jpg")) || cover.contains(QLatin1Char('\\'))))
        abort();

    bool section = false;
    for (const QString& candidate : CutPhotoCandidates(page, &section)) {
        if (!section || GetUpperExtension(candidate) == QLatin1String("PNG")) abort();
        if (!LowerSameLength(page).contains(
                candidate.chopped(candidate.endsWith(QStringLiteral(".jpg")) ? 4 : 0)))
            abort();
    }

    for (const QString& address : CutImageServerAddresses(page, QStringLiteral("http://Img.test:81"))) {
        if (!address.startsWith(QStringLiteral("http://img.test:81/")) ||
            address.contains(QLatin1Char('"')) || address.contains(QLatin1Char(' ')))
            abort();
    }
    // The names built from tags stay one path segment each.
    for (const QString& address :
         {PictureSiteAddress(QStringLiteral("http://p"), page.left(200)),
          ArticleAddress(QStringLiteral("http://e"), ArticleSecondName(ArticleName(page.left(200)))),
          LyricsFileAddress(QStringLiteral("http://l"), page.left(100), page.mid(100, 100))}) {
        if (address.count(QLatin1Char('/')) != (address.startsWith(QStringLiteral("http://e")) ? 4 : 5))
            abort();
    }

    QString biography = CutBiography(page);
    if (!biography.isEmpty()) {
        RemoveHTMLParagraphs(biography);
        if (!biography.endsWith(QStringLiteral("\r\n"))) abort();
    }

    const QString lyrics = LyricsLinePass(FilterLyricsText(CutLyrics(page)));
    for (const QChar c : lyrics)
        if (c.unicode() < 32 && c != QLatin1Char('\r') && c != QLatin1Char('\n')) abort();

    const QList<CoverCandidate> cells = CutCoverSiteCandidates(page, QStringLiteral("http://c"));
    for (const CoverCandidate& candidate : cells)
        if (!candidate.address.endsWith(QStringLiteral("-Frontal.jpg"))) abort();
    // The transfer handler's reading of the same reply: the cut's candidates, or none.
    QList<CoverCandidate> taken;
    const bool parsed = CutCoverSiteReply(page, contentType, QStringLiteral("http://c"), &taken);
    if (taken.size() != (parsed ? cells.size() : 0) || (parsed && !contentType.contains("text/html")))
        abort();

    QString text = page;
    FixBiographyText(text);
    RemoveHTMLParagraphs(text);

    // A reference is never shorter than what it stands for, and none stands for NUL.
    const QString decoded = DecodeCharacterReferences(page);
    if (decoded.size() > page.size()) abort();
    if (decoded.contains(QChar(0)) && !page.contains(QChar(0))) abort();

    const QString name = CleanFileName(page.left(300));
    if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) || name.size() > 200) abort();
    (void)IsWebAddress(cover);
    (void)EncodeAddressText(page.left(200));
    return 0;
}
