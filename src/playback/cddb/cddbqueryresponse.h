// cFreeDbQRes: the reply to a "cddb query" command, as a reply code and the
// matching discs (category, disc ID, "artist / title" text).
#pragma once

#include <QString>
#include <vector>

struct CddbMatch {
    QString Category;
    QString DiscID;
    QString Title; // as the server sends it, usually "artist / disc title"
};

class cFreeDbQRes {
public:
    void ParseQueryResponse(const QString& reply);

    int MatchCount() const { return static_cast<int>(matches_.size()); }
    // Match `matchIndex` counted from 1; an index outside the matches gives "".
    QString Category(int matchIndex) const;
    QString DiscID(int matchIndex) const;
    // The text after the first " / ", or all of it when it has none.
    QString Title(int matchIndex) const;
    // The text before the first " / ", or "" when it has none.
    QString Artist(int matchIndex) const;
    int ReturnCode() const { return code_; }
    // False for a 211 list that never reached its closing "." line (cut off).
    bool Complete() const { return complete_; }
    QString ReturnCodeDescription() const;

private:
    void ParseMatchLine(QString line);
    const CddbMatch* match(int matchIndex) const;

    int code_ = 500;
    bool complete_ = true;
    std::vector<CddbMatch> matches_;
};
