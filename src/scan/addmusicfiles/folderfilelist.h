// The file list of the Add Music Files window (lvDir): one row per file of
// the chosen folder with its icon, its size in kilobytes and its type name,
// each with a clear tick box. The row key ("@0", "@1", ...) is kept in the
// item's data (KeyRole), the key of its icon in IconKeyRole.
//
// Icons: the image list ImgSmall lives as long as this object, so icons stay
// cached from one fill to the next. Its first image, "EMPTY_FILE", is
// FILE.ICO of the program folder (the icon of a file whose type has none);
// then one image per distinct type icon met so far, keyed "K" and the icon's
// number. The desktop has no icon numbers, so each distinct icon name of the
// MIME database gets one for the life of the process; a type the database
// does not know has number 0 and shows "EMPTY_FILE".
//
// The fill yields to the event loop before its loop and at every 250th row,
// the rows going into the list 250 at a time; while it waits for the folder's
// answer (a large folder, a slow share) the loop turns too. A fill started
// during such a turn (another folder chosen) takes over, and the one it
// interrupted stops, so the list ends up showing the folder chosen last.
#pragma once

#include <functional>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class FolderFileList {
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int IconKeyRole = Qt::UserRole + 1;

    // What the desktop says about one file.
    struct ShellFileInfo {
        int iconIndex = 0; // 0: no icon of its own
        QIcon icon;
        QString typeName;
    };

    FolderFileList();

    // One turn of the event loop; tests watch the list there.
    void SetYield(std::function<void()> yield) { yield_ = std::move(yield); }

    // Refills the list from the folder's file names, in the given order.
    void FillFileList(QTreeWidget* lvDir, const QString& folder, const QStringList& names);
    // Adds one row for the file (`there`: a file, or one whose share did not answer); sets the type
    // name into column `typeColumn` when it is 0 or more.
    QTreeWidgetItem* AddFileListItem(const QString& fileName, const QString& folder, QTreeWidget* list,
                                     int typeColumn, bool there);
    // Gives the row its icon; returns the file's type name (trimmed; empty when unknown).
    QString SetListItemShellIcon(QTreeWidgetItem* row, const QString& fullPath, bool there);
    // Told by the file's name alone: no file system is asked.
    static bool GetShellFileInfo(const QString& fullPath, bool there, ShellFileInfo& info);
    bool IconKeyMissing(int iconIndex) const;

    // Kilobytes as the list shows them: 1 for 1 to 1023 bytes, else bytes / 1024
    // rounded to the nearest whole number, a half to the even one.
    static qint64 Kilobytes(qint64 bytes);
    // "1,024 KB": the kilobytes with the system's thousands separator.
    // The size column of a file whose share does not answer.
    static QString NoAnswerText();
    static QString SizeText(qint64 bytes);

    // ImgSmall's keys in order ("EMPTY_FILE", "K3", ...).
    QStringList ImageKeys() const;

private:
    struct Image {
        QString key;
        QIcon icon;
    };
    class FillScope;
    // A row not yet in a list, keyed by its `place` there.
    QTreeWidgetItem* newRow(const QString& fileName, const QString& folder, int place, int typeColumn,
                            bool there);
    void addEmptyFileImage();
    QIcon image(const QString& key) const;
    void yield();

    std::vector<Image> ImgSmall;
    std::function<void()> yield_;
    quint64 generation_ = 0;
    int depth_ = 0;
    bool savedSorting_ = false;
};
