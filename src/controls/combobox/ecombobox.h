// eCombobox: a flat combo box with a coloured frame that completes what the
// user types from its item list. Style 0 is an editable box (the only style
// the windows use), Style 1 a drop-down list; the style comes from the saved
// record (ReadProperties) and cannot be changed at run time.
//
// Key events carry Windows key codes and are passed by reference: a handler
// that sets the code to 0 cancels the key.
#pragma once

#include "combobox/clsdoevents.h"
#include "combobox/combocompletion.h"
#include "common/olecolor.h"

#include <optional>
#include <QFont>
#include <QPointer>
#include <QVariant>

#include <QString>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QMouseEvent;
class QTimer;
class PropertyRecord;

class eCombobox : public QWidget {
    Q_OBJECT
public:
    explicit eCombobox(QWidget* parent = nullptr);

    int Style() const { return style_; }
    // At run time the style is fixed: shows "Denied" and changes nothing.
    void setStyle(int style);

    // The active box's text. Setting it on a drop-down list shows "Denied".
    QString text() const;
    void setText(const QString& text);

    int ListCount() const;
    int ListIndex() const;
    // Selects an item (-1 none) and raises Click; a value the box cannot take
    // changes nothing.
    void setListIndex(int index);
    // Appends an item; a full box (32767 items) shows "Overflow check" instead.
    void AddItem(const QString& itmName);
    // Shows the item in bold in the list (the others plain); -1 marks none.
    void MarkItem(int index);
    void Clear();
    // Selects the first item equal to (Exact) or beginning with the text, letter
    // case ignored; true when one was found.
    bool FindString(const QString& TextToFind, bool Exact, bool Trimmed);
    // A completion still shown in the box (fewer letters typed than the item has, the rest added)
    // becomes the item in its own spelling, and so does a whole name typed in other letter case
    // than an item. Only a name typed or pasted whole over the text the box was given (setText),
    // in other letter case, stays as the user spelled it: a respelling of that name. Enter and
    // leaving the box do this; a holder that reads the box while it keeps the focus calls it
    // first.
    void AcceptCompletion();

    // The editable box drawn as a drop-down list to choose from: no edit
    // field on show, and a press anywhere opens the list. For a box whose
    // holder refuses typing; text, items and events stay the editable box's.
    void setListLook(bool on);
    bool ListLook() const;
    // The most characters the editable box takes (typed or set).
    void setMaxLength(int characters);
    int MaxLength() const;
    // Replaces the items by a blank item and the values of one field of every
    // record (without outer spaces when Trimmed); the list always begins with
    // the blank item, whatever BlankInitial says. A set of more than 32767
    // records shows "Overflow check" and changes nothing; an empty one
    // changes nothing; a record that cannot be read (no such field, a Null
    // value) shows "Error in retrieving data" and keeps the items added so
    // far. The fill yields to the user's input (InputYield) between records;
    // a fill asked for while one runs is refused. Works with any record set
    // that offers RecordCount, MoveFirst, MoveNext and Value(field name).
    template <class Recordset>
    void GetDataFromDatabase(Recordset& vRecordset, const QString& vField, bool BlankInitial = true,
                             bool Trimmed = false);
    clsDoEvents& InputYield() { return inputYield_; }

    // Only Enter or a click on an entry chooses (raises Click): an entry the arrows highlight is
    // shown in the box until the list closes, and closing it any other way (Escape, a click
    // elsewhere, the focus leaving) puts back what the box showed before; leaving the box with a
    // text equal to an entry chooses nothing. For boxes whose choice acts at once (the views, the
    // search history).
    void setChoiceByEnterOrClickOnly(bool on);
    bool ChoiceByEnterOrClickOnly() const { return choiceOnly_; }

    bool ExitOnEnter() const { return exitOnEnter_; }
    // Typing shows only the items that begin with the typed text (a search box's history);
    // otherwise the list shows every item, the completed one highlighted.
    void setOfferOnlyMatches(bool on);
    void setExitOnEnter(bool on);
    QString Tag() const { return tag_; }
    void setTag(const QString& tag);
    int ItemsAlign() const { return itemsAlign_; }
    void setItemsAlign(int align);

    OleColor NormalBackColor() const { return normalBack_; }
    void setNormalBackColor(OleColor c);
    OleColor FocusBackColor() const { return focusBack_; }
    void setFocusBackColor(OleColor c);
    OleColor DisabledBackColor() const { return disabledBack_; }
    void setDisabledBackColor(OleColor c);
    OleColor NormalBorderColor() const { return normalBorder_; }
    void setNormalBorderColor(OleColor c);
    OleColor FocusBorderColor() const { return focusBorder_; }
    void setFocusBorderColor(OleColor c);
    OleColor DisabledBorderColor() const { return disabledBorder_; }
    void setDisabledBorderColor(OleColor c);
    OleColor NormalFontColor() const { return normalFont_; }
    void setNormalFontColor(OleColor c);
    OleColor FocusFontColor() const { return focusFont_; }
    void setFocusFontColor(OleColor c);
    OleColor NormalGrooveBackColor() const { return normalGroove_; }
    void setNormalGrooveBackColor(OleColor c);
    OleColor FocusGrooveBackColor() const { return focusGroove_; }
    void setFocusGrooveBackColor(OleColor c);
    OleColor DisabledGrooveBackColor() const { return disabledGroove_; }
    void setDisabledGrooveBackColor(OleColor c);
    // Line styles of the frame: 0 none, 1 solid, 2 dashes, 3 dots, 4 dash-dot,
    // 5 dash-dot-dot, 6 solid inside.
    int NormalBorderPattern() const { return normalPattern_; }
    void setNormalBorderPattern(int p);
    int FocusBorderPattern() const { return focusPattern_; }
    void setFocusBorderPattern(int p);
    int DisabledBorderPattern() const { return disabledPattern_; }
    void setDisabledBorderPattern(int p);

    // The boxes' font. Setting it resizes the control to the box's new height
    // (a combo box's height follows its font). A new control holds Arial
    // 8 pt, which reaches the boxes only when a record is read; a record
    // without a font leaves the control without one and the boxes with
    // their own (HasNormalFont false).
    QFont NormalFont() const;
    bool HasNormalFont() const { return normalTypeface_.has_value(); }
    void setNormalFont(const QFont& font);

    // The zone over the drop button of a box whose whole window covers rect
    // (screen pixels): the first moment after a focus entry with the pointer
    // there opens the list.
    static bool IsPointerOverDropButton(const QRect& rect, const QPoint& pointer);
    QTimer* tmrPos() const { return tmrPos_; }

    // The colours the control shows now (the current look).
    OleColor ShownBackColor() const { return shownBack_; }
    OleColor ShownBorderColor() const { return shownBorder_; }

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DropDown();
    void DblClick();
    void Change();
    void Click();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyUp(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A press outside the open list: closes the list and hands the press to the widget under the
    // pointer in the control's window. False for a press within the list or on the box.
    bool pressPassesList(QMouseEvent* press);
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QComboBox* Active() const;
    QStringList Items() const;
    void SelectKeepingText(QComboBox* box, int index);
    void ShowTextFromStart();
    void ShowChoiceFromStart();
    void ShowStyle();
    void ApplyFocusLook(bool focus);
    void ApplyEnabledLook();
    void ApplyBoxColors(OleColor back, OleColor fore);
    void OnTextChanged();
    void OnTextEdited();
    bool ListKey(QKeyEvent* ke);
    // Puts back the text the box showed before the arrows showed an entry in it.
    void endPreview();
    void FitListWidth(QComboBox* box);
    void Changed(const QString& name) { emit PropertyChanged(name); }
    void ShowFillOverflow();
    void BeginFill();
    void EndFill();
    void FillFailed();

    void Layout();
    void FitHeight();
    void tmrPos_Timer();

    QComboBox* cboUC_;
    QComboBox* cboUC2_;
    QTimer* tmrPos_ = nullptr;
    bool dropChecked_ = false;
    bool layoutEnabled_ = true;
    std::optional<QFont> normalTypeface_;
    int style_ = 0;
    int itemsAlign_ = 0;
    bool exitOnEnter_ = false;
    QString tag_;
    OleColor normalBack_ = 0xFFFFFF, focusBack_ = 0x80FFFF, disabledBack_ = 0xE0E0E0;
    OleColor normalBorder_ = 0x808080, focusBorder_ = 0x0080FF, disabledBorder_ = OleColors::ButtonFace;
    OleColor normalFont_ = 0, focusFont_ = 0xFF0000;
    OleColor normalGroove_ = OleColors::ButtonFace, focusGroove_ = OleColors::ButtonFace,
             disabledGroove_ = OleColors::ButtonFace;
    int normalPattern_ = 1, focusPattern_ = 1, disabledPattern_ = 1;
    OleColor shownFore_ = 0;
    OleColor shownBack_ = 0xFFFFFF, shownBorder_ = 0x808080, shownGroove_ = OleColors::ButtonFace;
    int shownPattern_ = 1;

    // Auto-complete state.
    QString typedText_;
    QString foundText_;
    // The item the completion added letters of, while the box shows that completion; -1 else.
    int completedIndex_ = -1;
    QString givenText_; // the text the holder gave the box last
    bool armed_ = true; // false while the control writes the edit text itself
    bool eraseKeyDown_ = false;
    // The open list's highlight was moved by the keys (not only by the pointer resting on it).
    bool listKeyed_ = false;
    // An arrow key is on its way to the open list: the highlight it moves is brought into the box.
    bool arrowMoves_ = false;
    // The list opens as the user types (not to be chosen from).
    bool typingOpens_ = false;
    // The list was opened to choose from and no key has been typed into it yet.
    bool replaceOnKey_ = false;
    // ChoiceByEnterOrClickOnly; and the box's text before the arrows showed an entry in it, while
    // they show one.
    bool choiceOnly_ = false;
    std::optional<QString> beforePreview_;

    clsDoEvents inputYield_;
    bool filling_ = false;
};

template <class Recordset>
void eCombobox::GetDataFromDatabase(Recordset& vRecordset, const QString& vField, bool BlankInitial,
                                    bool Trimmed) {
    Q_UNUSED(BlankInitial);
    if (filling_) return;
    filling_ = true;
    QPointer<eCombobox> self(this);
    bool began = false;
    try {
        if (vRecordset.RecordCount() > ComboCompletion::MaxItems) {
            ShowFillOverflow();
        } else if (vRecordset.RecordCount() >= 1) { // an empty set has no first record to move to
            vRecordset.MoveFirst();
            const int n = vRecordset.RecordCount();
            BeginFill();
            began = true;
            for (int i = 0; i < n; ++i) {
                const QVariant value = vRecordset.Value(vField);
                if (!value.isValid() || value.isNull()) throw 0; // Null has no text
                AddItem(Trimmed ? value.toString().trimmed() : value.toString());
                vRecordset.MoveNext();
                inputYield_.GetInputState();
                if (!self) return; // the window closed during the yield
            }
            EndFill();
            began = false;
            vRecordset.MoveFirst();
        }
    } catch (...) {
        if (!self) return;
        if (began) EndFill();
        FillFailed();
    }
    filling_ = false;
}
