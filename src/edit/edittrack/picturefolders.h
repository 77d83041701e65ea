// The catalogue's picture folders: <program folder>/Databases/<catalogue file
// name with its extension>_files/Covers and .../Artists. Records name their
// pictures by bare file name; a name that is not a bare name (empty, ".",
// "..", or holding "/" or a NUL) names no file here, so that no record can
// reach outside these folders.
#pragma once

#include <QString>

class PictureFolders {
public:
    // `programFolder` empty: ProgramFolder().
    explicit PictureFolders(const QString& cataloguePath, const QString& programFolder = QString());

    QString Covers() const { return covers_; }
    QString Artists() const { return artists_; }

    static bool IsBareName(const QString& name);
    // The file of that name in the folder, or "" when the name is not bare.
    static QString PathIn(const QString& folder, const QString& name);

    // Puts a chosen picture file into the folder and returns the bare name it
    // has there. The file's own name when the folder has no file of that name,
    // when that file has the same bytes, or when the chosen file is that
    // file; otherwise a new name ("cover (2).jpg", ...) so that the record
    // never names another picture. "" with the reason in `error` when the copy
    // fails. `avoid`, when given, is a name the picture never takes: that of
    // a picture the user removed, which the record no longer names.
    static QString StorePicture(const QString& source, const QString& folder, QString* error = nullptr,
                                const QString& avoid = QString());

private:
    QString covers_;
    QString artists_;
};
