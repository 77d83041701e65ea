/*
 * Reads a query reply into a list of matches, which the accessors then look up by number. The code
 * decides the layout: 200 carries its match on the status line, 211 lists matches on the lines
 * after it, and other codes leave the list empty. Each parse discards the result of the one
 * before. Artist and title are split from the stored text only when asked for.
 */
#include "cddbqueryresponse.h"

#include "cddblines.h"

void cFreeDbQRes::ParseQueryResponse(const QString& reply) {
    matches_.clear();
    complete_ = true;
    code_ = cddb::ReplyCode(reply);
    if (code_ == 200) {
        // The match follows the code on the status line itself.
        const QStringList lines = cddb::SplitReplyLines(reply);
        ParseMatchLine(lines.first().mid(lines.first().indexOf(QLatin1Char(' ')) + 1));
    } else if (code_ == 211) {
        // Line 1 is the status line; the closing "." holds no blank and adds nothing.
        const QStringList lines = cddb::SplitReplyLines(reply);
        // Stays false until the "." line is met; matches read before a cut-off are kept.
        complete_ = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines.at(i) == QLatin1String(".")) {
                complete_ = true;
                break;
            }
            ParseMatchLine(lines.at(i));
        }
    }
}

void cFreeDbQRes::ParseMatchLine(QString line) {
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    const qsizetype first = line.indexOf(QLatin1Char(' '));
    if (first < 0) return;
    CddbMatch m;
    // "rock 18027103 Some Band / Some Disc" gives category "rock", ID "18027103" and title text
    // "Some Band / Some Disc".
    m.Category = line.left(first);
    const qsizetype second = line.indexOf(QLatin1Char(' '), first + 1);
    if (second >= 0) {
        m.DiscID = line.mid(first + 1, second - first - 1);
        if (line.indexOf(QLatin1Char(' '), second + 1) >= 0) m.Title = line.mid(second + 1);
    }
    matches_.push_back(m);
}

// Null stands for an index out of range, which the accessors turn into "". The pointer leads into
// matches_ and is valid only until the next parse.
const CddbMatch* cFreeDbQRes::match(int matchIndex) const {
    if (matchIndex < 1 || matchIndex > MatchCount()) return nullptr;
    return &matches_[static_cast<size_t>(matchIndex - 1)];
}

QString cFreeDbQRes::Category(int matchIndex) const {
    const CddbMatch* m = match(matchIndex);
    return m ? m->Category : QString();
}

QString cFreeDbQRes::DiscID(int matchIndex) const {
    const CddbMatch* m = match(matchIndex);
    return m ? m->DiscID : QString();
}

QString cFreeDbQRes::Title(int matchIndex) const {
    const CddbMatch* m = match(matchIndex);
    if (!m) return QString();
    // Only the first " / " splits, so "A / B / C" has artist "A" and title "B / C"; the 3 is the
    // separator's length.
    const qsizetype slash = m->Title.indexOf(QLatin1String(" / "));
    return slash < 0 ? m->Title : m->Title.mid(slash + 3);
}

QString cFreeDbQRes::Artist(int matchIndex) const {
    const CddbMatch* m = match(matchIndex);
    if (!m) return QString();
    const qsizetype slash = m->Title.indexOf(QLatin1String(" / "));
    return slash < 0 ? QString() : m->Title.left(slash);
}

QString cFreeDbQRes::ReturnCodeDescription() const {
    switch (code_) {
    case 200:
        return QStringLiteral("Exact Match found");
    case 202:
        return QStringLiteral("No Matches found");
    case 211:
        return QStringLiteral("More than one match found");
    default:
        return cddb::ReplyCodeDescription(code_);
    }
}
