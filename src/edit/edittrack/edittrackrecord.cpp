// The Edit Track window: showing a record, the album tracks page, and the save.
#include "edittrackwindow.h"

#include "controls.h"
#include "dao/dao.h"
#include "datetexts.h"
#include "edittrackhost.h"
#include "grid/controlerror.h"
#include "grid/rozadgridcontrol.h"
#include "picture.h"
#include "texthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <utility>

namespace {

QString tagOf(const QObject* control) {
    return control->property("Tag").toString();
}

// The hidden list's text, with the item equal to it as its selection.
void setHolderText(Form3::PickHolder& holder, const QString& text) {
    holder.text = text;
    holder.ListIndex = int(holder.items.indexOf(text));
}

} // namespace

void Form3::ShowTrack(qint32 trackId) {
    lastShown_ = trackId;
    bool loaded = true;
    try {
        editor_.Load(trackId);
    } catch (const dao::DaoError&) {
        loaded = false;
    }
    ShowRecord();
    if (loaded) {
        LoadAlbumTracks();
    } else {
        RozadGrid1->Clear(false);
    }
}

void Form3::ShowRecord() {
    // Each box is filled from the record on its own: a value that cannot be
    // shown leaves its box empty and the rest still shows.
    showPickers(false);
    for (QWidget* box : Text1)
        SetBoxText(box, QString());
    for (QWidget* box : Text3)
        SetBoxText(box, QString());
    for (QLineEdit* box : Text2)
        box->clear();

    for (int i = 0; i < Label1.size(); ++i) {
        const QVariant v = editor_.Track(tagOf(Label1[i]));
        if (!v.isNull()) SetBoxText(Text1[i], v.toString());
    }
    SetBoxText(Text1[12], editor_.Track(QStringLiteral("Rating")).toString());
    if (BoxText(Text1[12]).trimmed().isEmpty()) SetBoxText(Text1[12], QStringLiteral("0"));

    setHolderText(Combo2, BoxText(Text1[12]));
    setHolderText(Combo3, BoxText(Text1[4]));
    setHolderText(Combo4, BoxText(Text1[1]));
    setHolderText(Combo5, BoxText(Text1[2]));
    setHolderText(Combo6, BoxText(Text1[5]));
    eCombobox2->setText(Combo2.text);
    eCombobox3->setText(Combo3.text);
    eCombobox4->setText(Combo4.text);
    eCombobox5->setText(Combo5.text);
    eCombobox6->setText(Combo6.text);

    for (QCheckBox* flag : Check2)
        flag->setChecked(editor_.Track(tagOf(flag)).toString().toUpper() == QLatin1String("YES"));
    for (int i = 0; i < Label2.size(); ++i) {
        const QVariant v = editor_.Track(tagOf(Label2[i]));
        // The dates in the program's date format, as the list shows them.
        const bool date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
        if (!v.isNull())
            Text2[i]->setText(
                date ? DateValueText(v, Host() ? Host()->DateFormat() : QStringLiteral("mm/dd/yyyy"))
                     : v.toString());
    }

    const PictureFolders pictures = folders();
    const QString cover = BoxText(Text1[14]);
    showPicture(Image1, lbWait[0],
                cover.trimmed().isEmpty() ? QString() : PictureFolders::PathIn(pictures.Covers(), cover));

    for (int i = 0; i < Label3.size(); ++i) {
        const QVariant v = editor_.Artist(tagOf(Label3[i]));
        if (!v.isNull()) SetBoxText(Text3[i], v.toString());
    }
    const QString thisIs = BoxText(Text3[1]).toLower();
    int found = -1;
    for (int i = 0; i < Combo1.items.size() && found < 0; ++i)
        if (Combo1.items.at(i).toLower() == thisIs) found = i;
    if (found < 0) eCombobox1->setText(QString());
    eCombobox1->setListIndex(found); // its Click takes the choice into Combo1
    Combo1.ListIndex = found;
    Combo1.text = found < 0 ? QString() : Combo1.items.at(found);

    const QString photo = BoxText(Text3[9]);
    showPicture(Image2, lbWait[1],
                photo.trimmed().isEmpty() ? QString() : PictureFolders::PathIn(pictures.Artists(), photo));
    showPickers(true);

    // "Apply to all Tracks on the Album." is a choice for this record only: a
    // tick left from an earlier record would give its cover to another album.
    Check1->setChecked(false);
    shownState_ = editState();
}

void Form3::LoadAlbumTracks() {
    try {
        albumRows_ = editor_.AlbumTracks();
    } catch (const dao::DaoError&) {
        // Rows of an earlier album must not stay on show as this one's.
        albumRows_ = {};
        RozadGrid1->Clear(false);
        return;
    }
    setGRID();
    UpdateRecords_RozadGrid();
}

void Form3::setGRID() {
    if (isVisible()) return;
    const edit::TrackEditor::Rows& rows = albumRows_;
    try {
        RozadGrid1->setImageList(vbalImageList());
        RozadGrid1->setGridLines(true);
        RozadGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        const struct {
            Qt::Alignment align;
            int width;
            bool visible;
            int sort;
        } columns[5] = {{Qt::AlignLeft, 200, true, RozadGridControl::SortDefault},
                        {Qt::AlignLeft, 150, true, RozadGridControl::SortDefault},
                        {Qt::AlignLeft, 150, true, RozadGridControl::SortDefault},
                        {Qt::AlignHCenter, 80, true, RozadGridControl::SortNumeric},
                        {Qt::AlignLeft, 1, false, RozadGridControl::SortDefault}};
        for (int i = 0; i < 5 && i < rows.columns.size(); ++i)
            RozadGrid1->AddColumn(rows.columns.at(i), rows.columns.at(i), columns[i].align, -1,
                                  columns[i].width, columns[i].visible, false, columns[i].sort);
    } catch (const ControlError&) {
        // The columns are there already (the window was hidden and shown again).
    }
}

void Form3::UpdateRecords_RozadGrid() {
    const edit::TrackEditor::Rows rows = albumRows_;
    if (rows.rows.isEmpty()) return;
    RozadGrid1->setRedraw(false);
    try {
        RozadGrid1->Clear(false);
        int n = 0;
        for (const QVariantList& row : rows.rows) {
            RozadGrid1->AddRow();
            for (int i = 0; i < row.size() && i < RozadGrid1->Columns(); ++i)
                RozadGrid1->setCellText(n + 1, i + 1, row.at(i).isNull() ? QString() : row.at(i).toString());
            ++n;
            if (n % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const ControlError&) {
    }
    RozadGrid1->setRedraw(true);
}

void Form3::showPicture(QLabel* image, QLabel* placeholder, const QString& path) {
    placeholder->show();
    clearPicture(image);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    const QImage picture = LoadPictureAnyFormat(path);
    if (picture.isNull()) return;
    image->setPixmap(
        QPixmap::fromImage(picture).scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    placeholder->hide();
}

void Form3::clearPicture(QLabel* image) {
    image->clear();
}

void Form3::TavButton1_Click() {
    saveRecord();
}

bool Form3::saveRecord() {
    if (BoxText(Text1[0]).trimmed().isEmpty()) {
        showMessage(QStringLiteral("Title can't be empty"), vb::vbCritical, QStringLiteral("Empty [Title]"));
        return false;
    }
    // A completion still shown in a picker with the focus is taken as Enter takes it.
    for (eCombobox* picker : {eCombobox4, eCombobox5, eCombobox6})
        picker->AcceptCompletion();
    // The boxes the user left as the window showed them keep the row's values (a Null rating
    // shown as "0", a name shown in the catalogue's spelling); read before the boxes are filled.
    const QStringList untouched = untouchedColumns();
    // What the rating box shows is what is saved (the track rule refuses any other text, not
    // replaced by the rating chosen before).
    const QString rating = eCombobox2->text();
    SetBoxText(Text1[12], rating);
    SetBoxText(Text1[1], eCombobox4->text());
    SetBoxText(Text1[4], eCombobox3->text());
    SetBoxText(Text1[2], eCombobox5->text());
    SetBoxText(Text1[5], eCombobox6->text());
    Text3_LostFocus(3);
    Text3_LostFocus(4);

    edit::TrackEditor::Changes changes;
    changes.untouched = untouched;
    for (int i = 0; i < Label1.size(); ++i)
        changes.track << qMakePair(tagOf(Label1[i]), BoxText(Text1[i]));
    changes.dateModified = QDate::currentDate();
    if (Host()) changes.dateFormat = Host()->DateFormat();
    for (int i : {1, 2})
        if (BoxText(Text1[i]).trimmed().isEmpty()) SetBoxText(Text1[i], QStringLiteral("Unknown"));
    changes.coverToAlbum = Check1->isChecked();
    SetBoxText(Text3[1], Combo1.text);
    for (int i = 1; i < Label3.size(); ++i)
        changes.artist << qMakePair(tagOf(Label3[i]), BoxText(Text3[i]));

    const edit::TrackEditor::SaveResult result = editor_.Save(changes, folders());
    if (result.status == edit::TrackEditor::SaveResult::InvalidValue) {
        // Said as Massive Edit says it, and the box that holds the value takes the focus.
        showMessage(result.refusal, vb::vbCritical, result.refusedColumn);
        focusBoxOf(result.refusedColumn);
        return false;
    }
    if (result.status == edit::TrackEditor::SaveResult::Failed) {
        QString text = ErrorLine(result.errorNumber, result.errorDescription);
        if (!result.tooLongColumn.isEmpty()) {
            // The field by the caption the user sees beside it.
            QString caption = result.tooLongColumn;
            const QVector<QLabel*>& labels = result.tooLongTable == QLatin1String("Artist") ? Label3 : Label1;
            for (QLabel* label : labels)
                if (tagOf(label).compare(result.tooLongColumn, Qt::CaseInsensitive) == 0)
                    caption = label->text();
            text += QStringLiteral("\n\nThe field [%1] holds at most %2 characters.")
                        .arg(caption)
                        .arg(result.columnSize);
        }
        showMessage(text +
                    QStringLiteral("\n\nNothing was saved: the track and its artist are as they were."));
        return false;
    }
    if (!result.saved()) return false;
    shownState_ = editState();
    return true;
}

void Form3::focusBoxOf(const QString& column) {
    for (int i = 0; i < Label1.size(); ++i) {
        if (tagOf(Label1[i]).compare(column, Qt::CaseInsensitive) != 0) continue;
        // The pickers stand over their hidden or unfocusable boxes.
        QWidget* box = i == 1    ? static_cast<QWidget*>(eCombobox4)
                       : i == 2  ? eCombobox5
                       : i == 4  ? eCombobox3
                       : i == 5  ? eCombobox6
                       : i == 12 ? eCombobox2
                                 : Text1[i];
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
}

const eCombobox* Form3::pickerOver(const QWidget* box) const {
    const std::pair<const QWidget*, const eCombobox*> over[] = {
        {Text1.value(1), eCombobox4}, {Text1.value(2), eCombobox5},  {Text1.value(4), eCombobox3},
        {Text1.value(5), eCombobox6}, {Text1.value(12), eCombobox2}, {Text3.value(1), eCombobox1}};
    for (const auto& [under, picker] : over)
        if (under == box) return picker;
    return nullptr;
}

QStringList Form3::editState() const {
    QStringList state;
    // A box under a picker is left out (its place kept empty): the user sees and edits its
    // picker, and the box takes the picker's choice behind the user's back (when the picker
    // loses the focus), which is no edit of theirs.
    for (const QVector<QWidget*>* boxes : {&Text1, &Text3})
        for (const QWidget* box : *boxes)
            state << (pickerOver(box) ? QString() : BoxText(box));
    for (const eCombobox* picker : {eCombobox1, eCombobox2, eCombobox3, eCombobox4, eCombobox5, eCombobox6})
        state << picker->text();
    state << (Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return state;
}

int Form3::stateIndex(const QWidget* box) const {
    // editState() lists the boxes of Text1, then those of Text3, then the pickers 1 to 6; a field
    // with a picker over it is what its picker shows.
    const qsizetype pickers = Text1.size() + Text3.size();
    const eCombobox* const order[] = {eCombobox1, eCombobox2, eCombobox3, eCombobox4, eCombobox5, eCombobox6};
    if (const eCombobox* picker = pickerOver(box))
        for (int i = 0; i < 6; ++i)
            if (order[i] == picker) return int(pickers + i);
    qsizetype index = Text1.indexOf(const_cast<QWidget*>(box));
    if (index >= 0) return int(index);
    index = Text3.indexOf(const_cast<QWidget*>(box));
    return index < 0 ? -1 : int(Text1.size() + index);
}

QStringList Form3::untouchedColumns() const {
    const QStringList now = editState();
    QStringList columns;
    auto add = [&](const QLabel* label, const QWidget* box) {
        const int at = stateIndex(box);
        if (at >= 0 && now.value(at) == shownState_.value(at)) columns << tagOf(label);
    };
    for (int i = 0; i < Label1.size() && i < Text1.size(); ++i)
        add(Label1[i], Text1[i]);
    for (int i = 1; i < Label3.size() && i < Text3.size(); ++i)
        add(Label3[i], Text3[i]);
    return columns;
}

QString Form3::shownValue(const QWidget* box) const {
    // editState() lists the boxes of Text1, then those of Text3.
    qsizetype index = Text1.indexOf(const_cast<QWidget*>(box));
    if (index < 0) {
        const qsizetype inText3 = Text3.indexOf(const_cast<QWidget*>(box));
        if (inText3 < 0) return {};
        index = Text1.size() + inText3;
    }
    return shownState_.value(index);
}

bool Form3::HasUnsavedChanges() const {
    return editor_.IsLoaded() && editState() != shownState_;
}
