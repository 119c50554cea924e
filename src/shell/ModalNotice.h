#pragma once
// Toast cards: the look of each kind, and the stack of cards the shell shows (newest on top,
// each until its OK button is pressed).
#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velk {

struct NoticeLook {
  char32_t Glyph = 0;  // a code point of the icon font
  QColor Accent;       // icon frame and OK button; invalid: no background
  QColor Background;   // the card; invalid: no background
  QColor Text;         // the text, readable on the card
};

class ModalNotice {
 public:
  // The look of a kind (1 Info, 2 Error, 3 Success, 4 Test, 5 Broadcast; any other: Info), in
  // the current theme's colours (cards shown follow a change of theme).
  static NoticeLook LookFor(int kind);
};

class NoticeStackModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role { KindRole = Qt::UserRole + 1, GlyphRole, AccentRole, BackgroundRole, TextRole, TextColorRole };

  explicit NoticeStackModel(QObject* parent = nullptr);

  // Adds a card as the last (topmost) one.
  void Add(int kind, const QString& text);
  // The OK button of the card in that row: removes it.
  Q_INVOKABLE void dismiss(int row);
  QString TextAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  struct Card {
    int Kind;
    QString Text;
  };
  std::vector<Card> cards_;
};

}  // namespace velk
