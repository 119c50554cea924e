/*
 * Gives QML one object per dialog and C++ callers typed ways to fill it. A showing goes one way:
 * Run hands the request to Prepare, the screen reads the properties, a press comes back through an
 * invokable method, and closing completes the caller with MakeAnswer. Dialogs that keep the base
 * MakeAnswer report just the DiagResult; the others override it. An object can be run again once
 * it has closed, so state that Prepare leaves alone carries over to the next showing.
 */
#pragma once
// The small dialogs: a message with two buttons, a list to pick from, a number picker in pages
// of sixteen, check boxes, a note with an optional price, a big self-closing notice, an offer
// to go to another page, a dialog hosting a page, and the stand-in of the dialogs whose screens
// come later.
#include <QAbstractListModel>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

#include "model/OrderEntryEntities.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/core/DialogRules.h"
#include "shell/core/StateManager.h"

namespace velk {

// MakeAnswer is not overridden here, so the caller learns which button closed the dialog and
// nothing else.
class VelkMessageDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString message READ message NOTIFY preparedChanged)
  Q_PROPERTY(QString okText READ okText NOTIFY preparedChanged)
  Q_PROPERTY(QString cancelText READ cancelText NOTIFY preparedChanged)

 public:
  explicit VelkMessageDialog(QObject* parent = nullptr);
  QString message() const { return message_; }
  QString okText() const { return okText_; }
  QString cancelText() const { return cancelText_; }
  // The cancel text comes before the ok text. Both are strings, so swapped arguments still compile
  // and put the labels on the wrong buttons.
  void UpdateMessage(const std::string& message, const std::string& cancelText, const std::string& okText);
  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  // One signal covers the three texts: they belong to one showing and are re-read together.
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  QString message_, okText_, cancelText_;
};

// Rows of a list dialog: a text (or a check-box row) and whether it is chosen.
class ChoiceListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  // Numbering starts above Qt::UserRole (256), so the roles are 257, 258 and 259 and cannot
  // collide with Qt's own, such as Qt::DisplayRole.
  enum Role { TextRole = Qt::UserRole + 1, SelectedRole, EnabledRole };
  using QAbstractListModel::QAbstractListModel;
  // A row built from a text alone is unchosen and enabled.
  struct Row {
    QString Text;
    bool Selected = false;
    bool Enabled = true;
  };
  // Takes the rows by value, so a caller that is done with its vector can move it in.
  void Reset(std::vector<Row> rows);
  void SetSelected(int row, bool selected);
  // This is a reference to the model's own rows, not a snapshot: later changes show through it.
  // Copy it to compare before and after.
  const std::vector<Row>& Rows() const { return rows_; }
  int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  // QML delegates reach a role by the name given here, so a role without an entry cannot be used
  // by name from a delegate.
  QHash<int, QByteArray> roleNames() const override;

 private:
  std::vector<Row> rows_;
};

// The header, the choice mode and the button texts change once per showing, with preparedChanged.
// The alert has its own signal because it can change while the dialog is open.
class VelkSelectionDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY preparedChanged)
  Q_PROPERTY(bool multiple READ multiple NOTIFY preparedChanged)
  Q_PROPERTY(velk::ChoiceListModel* items READ items CONSTANT)
  // Confirmed with nothing chosen: the list is marked with the alert colour.
  Q_PROPERTY(bool alert READ alert NOTIFY alertChanged)
  Q_PROPERTY(QString okText READ okText NOTIFY preparedChanged)
  Q_PROPERTY(QString cancelText READ cancelText NOTIFY preparedChanged)

 public:
  explicit VelkSelectionDialog(QObject* parent = nullptr);
  QString header() const { return header_; }
  bool multiple() const { return multiple_; }
  // The pointer stays the same for the life of the dialog, hence CONSTANT. QML learns of new rows
  // from the model's signals, not from preparedChanged.
  ChoiceListModel* items() { return &items_; }
  bool alert() const { return alert_; }
  // Looked up at each read rather than stored, so a bound label gets the current translation
  // whenever preparedChanged fires.
  QString okText() const { return TranslatedText("OkText/Content"); }
  QString cancelText() const { return TranslatedText("CancelText/Content"); }

  // Both the rows and the defaults are given as texts, not as row numbers.
  void ResetDialog(const std::string& title, bool isMultiSelect, const std::vector<std::string>& selectionList,
                   const std::vector<std::string>& selectionDefaults);
  // Returns texts, so a caller cannot tell two rows with the same text apart.
  std::vector<std::string> GetSelection() const;

  // A tap on a row: chooses it (multiple choice: toggles it).
  Q_INVOKABLE void toggle(int row);
  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void preparedChanged();
  void alertChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  // Private, as the mark follows from what the user does; the screen can read it but not set it.
  void SetAlert(bool alert);
  QString header_;
  bool multiple_ = false;
  bool alert_ = false;
  ChoiceListModel items_;
};

// Holds the page being shown, apart from the dialog that owns it. The public fields are the stored
// state and the lower-case getters are what QML reads, so a direct write to a field sends no
// signal and leaves the screen stale.
class NumberSelectDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList Numbers READ numbers NOTIFY NumbersChanged)
  Q_PROPERTY(bool CanPrev READ canPrev NOTIFY CanPrevChanged)
  Q_PROPERTY(bool CanNext READ canNext NOTIFY CanNextChanged)

 public:
  // Takes its value from DialogRules, so the limit is defined in one place.
  static constexpr int MAX_VALUE = DialogRules::NumberMaxValue;
  using _ViewModelBase::_ViewModelBase;
  // Wraps the int vector as a QVariantList, the form the Numbers property hands to QML.
  QVariantList numbers() const;
  bool canPrev() const { return CanPrev; }
  bool canNext() const { return CanNext; }

  void PopulateNumbers(int start);
  void LoadPrev();
  void LoadNext();
  // The first page of a prompt, the minimum taking effect first.
  void Reset(int minimum, int selectedNum);

  std::vector<int> Numbers;
  // Both flags start false, so neither direction is offered before a page has been filled.
  bool CanPrev = false;
  bool CanNext = false;
  // Has no property or signal: it bounds the paging in C++ and QML does not see it.
  int MinValue = 0;

 Q_SIGNALS:
  void NumbersChanged();
  void CanPrevChanged();
  void CanNextChanged();
};

// The dialog keeps the title and the chosen number, while the view model keeps the page, so paging
// need not touch the choice.
class VelkNumberSelectDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString title READ title NOTIFY preparedChanged)
  Q_PROPERTY(int selectedNum READ selectedNum NOTIFY preparedChanged)
  Q_PROPERTY(velk::NumberSelectDialogViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit VelkNumberSelectDialog(QObject* parent = nullptr);
  QString title() const { return title_; }
  int selectedNum() const { return SelectedNum; }
  NumberSelectDialogViewModel* viewModel() { return &viewModel_; }

  // The chosen number comes first here, but the view model's Reset takes the minimum first. For a
  // choice of 5 and a minimum of 1 the calls are Reload(5, 1, title) and Reset(1, 5); both are
  // ints, so the compiler does not catch a swap.
  void Reload(int selectedNum, int minimum, const std::string& title);
  Q_INVOKABLE void pick(int number);
  Q_INVOKABLE void prev();
  Q_INVOKABLE void next();

  // QML is told of a change through preparedChanged, so code that writes this field must raise
  // that signal for the screen to follow.
  int SelectedNum = 0;

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QString title_;
  NumberSelectDialogViewModel viewModel_;
};

// Works on entities shared with the caller, which is how the choices get back: MakeAnswer is not
// overridden, so the answer itself carries just the DiagResult.
class VelkCheckboxDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString title READ title NOTIFY preparedChanged)
  Q_PROPERTY(QString message READ message NOTIFY preparedChanged)
  Q_PROPERTY(velk::ChoiceListModel* options READ options CONSTANT)

 public:
  using Options = std::vector<std::shared_ptr<CheckBoxItemEntity>>;
  explicit VelkCheckboxDialog(QObject* parent = nullptr);
  QString title() const { return title_; }
  QString message() const { return message_; }
  ChoiceListModel* options() { return &rows_; }

  // The caller reads the choices from the IsChecked of the entities it passed.
  void Update(const std::string& title, const std::string& message, Options options);
  Q_INVOKABLE void toggle(int row);
  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  void Clear();
  QString title_, message_;
  // Shared pointers keep the entities alive while the dialog holds them, even if the caller lets
  // go first. The screen sees rows_, not these, so the two lists must stay in step.
  Options options_;
  ChoiceListModel rows_;
};

// The note and the price can be written from QML and each has its own signal; the rest is fixed
// for a showing and follows preparedChanged.
class VelkCommentDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString title READ title NOTIFY preparedChanged)
  Q_PROPERTY(QString message READ message NOTIFY preparedChanged)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY preparedChanged)
  Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged)
  Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY priceChanged)
  Q_PROPERTY(bool priceVisible READ priceVisible NOTIFY preparedChanged)
  Q_PROPERTY(QString confirmText READ confirmText NOTIFY preparedChanged)

 public:
  explicit VelkCommentDialog(QObject* parent = nullptr);
  QString title() const { return title_; }
  QString message() const { return message_; }
  QString placeholder() const { return placeholder_; }
  QString comment() const { return comment_; }
  void setComment(const QString& v);
  // The price stays text while it is typed, so a half-finished entry such as "12." can be held as
  // it is. PriceValue turns it into a number when one is needed.
  QString price() const { return price_; }
  void setPrice(const QString& v);
  bool priceVisible() const { return priceVisible_; }
  QString confirmText() const { return confirmText_; }

  // The note and its price (0 when the price box holds no finite number); none unless confirmed.
  std::shared_ptr<DecimalStringEntity> GetResult() const;
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void preparedChanged();
  void commentChanged();
  void priceChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  Decimal PriceValue() const;
  QString title_, message_, placeholder_, comment_, price_, confirmText_;
  bool priceVisible_ = false;
};

class VelkLargeNoticeDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY preparedChanged)
  Q_PROPERTY(QString bigText READ bigText NOTIFY preparedChanged)
  Q_PROPERTY(QString smallText READ smallText NOTIFY preparedChanged)

 public:
  explicit VelkLargeNoticeDialog(QObject* parent = nullptr);
  QString header() const { return header_; }
  QString bigText() const { return bigText_; }
  QString smallText() const { return smallText_; }
  // The notice closes itself this long after it opened (at most 60 s).
  void SetAutoClose(double autoCloseMiliseconds);
  // In milliseconds, the unit of QTimer, so the longest notice reads 60000.
  int AutoCloseInterval() const { return AutoClose.interval(); }
  void SetText(const std::string& bigtext, const std::string& header, const std::string& smallText);
  Q_INVOKABLE void close();

  QTimer AutoClose;

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  // Run calls this after Prepare and after isOpenChanged, so the texts are in place before the
  // notice's time starts to count.
  void Opened() override;

 private:
  QString header_, bigText_, smallText_;
};

// MakeAnswer is not overridden, so the answer says how the dialog closed but does not hold the
// target state, which stays in NewState.
class VelkNavigateTo : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString title READ title NOTIFY preparedChanged)
  Q_PROPERTY(QString details READ details NOTIFY preparedChanged)
  Q_PROPERTY(QString navigateText READ navigateText NOTIFY preparedChanged)

 public:
  explicit VelkNavigateTo(QObject* parent = nullptr);
  QString title() const { return title_; }
  QString details() const { return details_; }
  QString navigateText() const { return TranslatedText("ConfirmBtn/Content"); }
  void Reload(const std::string& title, const std::string& text, POS_STATE state);
  Q_INVOKABLE void navigate();

  // NONE until a showing sets a target.
  POS_STATE NewState = POS_STATE::NONE;

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  QString title_, details_;
};

// Hosts a page of the module ("Page": its file, ".qml" optional), created with the initial
// "Parameter" as its `navigationParameter`; the page answers by raising its
// `navigate(page, parameter)` signal, whose parameter becomes ReturnParameter.
class VelkFrameDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QUrl source READ source NOTIFY preparedChanged)
  Q_PROPERTY(QString parameter READ parameter NOTIFY preparedChanged)

 public:
  explicit VelkFrameDialog(QObject* parent = nullptr);
  QUrl source() const { return source_; }
  QString parameter() const { return parameter_; }
  Q_INVOKABLE void navigate(const QVariant& parameter);
  Q_INVOKABLE void close();

  // A QVariant, because the hosted page may hand back a value of another type than the text it was
  // given in parameter_.
  QVariant ReturnParameter;

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QUrl source_;
  QString parameter_;
};

// A dialog whose screen is built in a later step: says so and closes without a result.
class VelkPendingDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  // The name is an argument, unlike in the other dialogs, because this one class stands in for
  // several. It is light-dismiss, so a tap outside or Escape also ends it, with None.
  VelkPendingDialog(QString name, QObject* parent = nullptr) : VelkDialogBase(std::move(name), true, parent) {}
  Q_INVOKABLE void close();

 protected:
  // The base declares Prepare pure virtual, so an override is needed even with nothing to fill.
  void Prepare(const DialogRequest&) override {}
};

}  // namespace velk
