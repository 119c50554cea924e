/*
 * Keeps the toast cards in a vector and shows them to QML as a flat list model. A card stores only
 * its kind and text; its glyph and colours are looked up through LookFor each time a role is read,
 * so they come from the current theme. Cards are added at the end and removed by row, and both
 * send countChanged once the model is consistent again.
 */
#include "shell/ModalNotice.h"


#include "shell/ThemeManager.h"

namespace velk {

NoticeLook ModalNotice::LookFor(int kind) {
  auto r = [](const char* key) { return ThemeManager::Resource(QString::fromLatin1(key)); };
  const QColor text = r("PrimaryTextColor");
  switch (kind) {
    case 2: return {U'\uF329', r("NoticeErrorAccent"), r("NoticeErrorBackground"), text};
    case 3: return {U'\uF353', r("NoticeSuccessAccent"), r("NoticeSuccessBackground"), text};
    case 4: return {U'\uF30D', r("NoticeTestAccent"), r("NoticeTestBackground"), text};
    // white in every theme, so its text is always dark
    case 5: return {U'\uF3A9', ThemeManager::PrimaryBrush(), ThemeManager::WhiteBrush(), QColor(0x1B, 0x24, 0x33)};
    // Kind 1 lands here too, and shares its glyph with kind 2; the accent and background keys
    // differ.
    default: return {U'\uF329', r("NoticeInfoAccent"), r("NoticeInfoBackground"), text};
  }
}

NoticeStackModel::NoticeStackModel(QObject* parent) : QAbstractListModel(parent) {
  connect(ThemeManager::Instance(), &ThemeManager::changed, this, [this] {
    // The cards themselves don't change, but views hold the colours they last read, so every row
    // is announced. With no cards there is no valid index to name.
    if (!cards_.empty()) Q_EMIT dataChanged(index(0), index(int(cards_.size()) - 1));
  });
}

void NoticeStackModel::Add(int kind, const QString& text) {
  // The new row is the old size: with two cards it is row 2.
  const int row = int(cards_.size());
  beginInsertRows({}, row, row);
  cards_.push_back(Card{kind, text});
  endInsertRows();
  Q_EMIT countChanged();
}

void NoticeStackModel::dismiss(int row) {
  // A row that doesn't exist, such as one already removed, is ignored.
  if (row < 0 || row >= int(cards_.size())) return;
  beginRemoveRows({}, row, row);
  cards_.erase(cards_.begin() + row);
  endRemoveRows();
  Q_EMIT countChanged();
}

QString NoticeStackModel::TextAt(int row) const {
  return row >= 0 && row < int(cards_.size()) ? cards_[size_t(row)].Text : QString();
}

// A valid parent would be a card, and cards have no children.
int NoticeStackModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cards_.size()); }

QVariant NoticeStackModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(cards_.size())) return {};
  const Card& c = cards_[size_t(index.row())];
  const NoticeLook look = ModalNotice::LookFor(c.Kind);
  switch (role) {
    case KindRole: return c.Kind;
    case GlyphRole: {
      const char32_t g = look.Glyph;
      return QString::fromUcs4(&g, 1);
    }
    // An invalid colour is passed to QML as transparent, so no background is drawn.
    case AccentRole: return look.Accent.isValid() ? QVariant(look.Accent) : QVariant(QColor(Qt::transparent));
    case BackgroundRole:
      return look.Background.isValid() ? QVariant(look.Background) : QVariant(QColor(Qt::transparent));
    case TextRole: return c.Text;
    case TextColorRole: return look.Text;
    default: return {};
  }
}

QHash<int, QByteArray> NoticeStackModel::roleNames() const {
  return {{KindRole, "kind"}, {GlyphRole, "glyph"}, {AccentRole, "accent"}, {BackgroundRole, "background"},
          {TextRole, "text"}, {TextColorRole, "textColor"}};
}

}  // namespace velk
