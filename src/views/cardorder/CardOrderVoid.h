#pragma once
// Voiding a card order: its card payments voided (EBT: returned) at their terminals, the value
// the sale put on gift cards, membership or house accounts taken back in the cloud, then the
// card order voided on the order server. The caller has locked the card order (it is current)
// and releases it afterwards, whatever happened.
//
// Nothing is taken back and nothing is voided on the server while a card payment still stands:
// the first card that cannot be voided (at the terminal or in the order server's record) stops
// the void, as does a transaction already in a closed batch, before any terminal call. A void
// started again resumes: transactions the order server lists as void are skipped, and a
// terminal void whose record the server did not take is only recorded, never voided again. The
// value is taken back once: its writes go through the card-order close journal (CardOrderCloser
// ::Reverse), kept before the first request and looked up on a retry, and the order server's
// void comes last.
//
// The card-order overview and the gift-card history run the same steps with two differences,
// given as Options: the day the void is measured against, and which value is taken back.
#include <QCoroTask>

#include <optional>

#include "model/core/DateTime.h"
#include "shell/PageLife.h"

namespace velk {

class CardOrderVoid {
 public:
  struct Options {
    // The day that must be today: none for the card order's creation day (the overview), the
    // page's day for the gift-card history.
    std::optional<DateTime> Day;
    // The history takes back only gift-card value (of "gift card" card orders); the overview
    // takes back gift-card, membership and house-account value by type.
    bool GiftCardsOnly = false;
  };
  static Options Overview() { return {}; }
  static Options History(const DateTime& selectedDay) { return {selectedDay, true}; }

  // Runs the void on the current card order; the busy overlay is down again on every way out.
  static QCoro::Task<> RunAsync(const PageLife& life, Options options);
};

}  // namespace velk
