/*
 * Builds the page that draws a route from the branch to one address. The constructor gathers what
 * stays fixed for the object's life: the key, the branch address and the base URL. Each
 * destination set later rebuilds the page from the packaged resource, or leaves it empty, and
 * signals the change either way. Filling is plain text replacement, and each value is turned into
 * a quoted literal first, so a placeholder needs no quotes around it.
 */
#include "views/customer/CustomerMaps.h"

#include <QColor>
#include <QFile>

#include <cstdio>

#include "model/RecordContext.h"
#include "services/CommunicationCloud.h"
#include "shell/ThemeManager.h"
#include "shell/main/WebPage.h"

namespace velk {
namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again; turning "a" into "aa" would otherwise never end. The pattern must not be empty,
// because an empty one matches at every position.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  std::size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

}  // namespace

CustomerMaps::CustomerMaps(QObject* parent) : _ViewModelBase(parent) {
  key_ = CommunicationCloud::GetGoogleAPIKey();
  // Missing parts count as empty text. With all four missing the join is three spaces, which Trim
  // reduces to nothing, and SetDestination then builds no page.
  if (const auto branch = RecordContext::Get().Branch().BranchDetails()) {
    branchLocation_ = Trim(branch->Street.value_or("") + " " + branch->City.value_or("") + " " +
                           branch->State.value_or("") + " " + branch->Zip.value_or(""));
  }
  try {
    if (const auto map = CommunicationCloud::GoogleServer()) baseUrl_ = QUrl(QString::fromStdString(map->BaseAddress()));
  } catch (const std::exception&) {
    // No usable map address: the page's script then reaches no service.
  }
}

std::string CustomerMaps::ScriptLiteral(const std::string& value) {
  std::string out = "\"";
  // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and fall
  // into the control-character branch below.
  for (const unsigned char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Kept out of the page's markup: "</script>" and "<!--" cannot end the script, and
      // U+2028/U+2029 need no special care as the bytes pass unchanged inside the literal.
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case '\'': out += "\\u0027"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

std::string CustomerMaps::ColorText(const QColor& color) {
  // Exactly "#", six digits and the terminator. Red 255, green 128, blue 0 gives #FF8000.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color.red(), color.green(), color.blue());
  return buffer;
}

std::string CustomerMaps::FillPage(std::string page, const std::string& key, const std::string& primary,
                                   const std::string& secondary, const std::string& origin,
                                   const std::string& destination) {
  page = ReplaceAll(std::move(page), "%key%", ScriptLiteral(key));
  page = ReplaceAll(std::move(page), "%fillcolor%", ScriptLiteral("White"));
  page = ReplaceAll(std::move(page), "%ThemeColorSecondary%", ScriptLiteral(secondary));
  page = ReplaceAll(std::move(page), "%ThemeColorPrimary%", ScriptLiteral(primary));
  page = ReplaceAll(std::move(page), "%origin%", ScriptLiteral(origin));
  page = ReplaceAll(std::move(page), "%destination%", ScriptLiteral(destination));
  return page;
}

bool CustomerMaps::webEngineReady() const { return WebPage::WebEngineReady(); }

void CustomerMaps::SetDestination(std::string destination) {
  customerLocation_ = std::move(destination);
  // Cleared first, so a blank destination, a missing branch address or a resource that does not
  // open leaves hasPage false instead of showing the previous route.
  html_.clear();
  if (!Trim(customerLocation_).empty() && !branchLocation_.empty()) {
    QFile file(QString::fromLatin1(PageResource));
    if (file.open(QIODevice::ReadOnly)) {
      const std::string page = file.readAll().toStdString();
      html_ = QString::fromStdString(FillPage(page, key_, ColorText(ThemeManager::Resource(QStringLiteral("ThemeColorPrimary"))),
                                              ColorText(ThemeManager::Resource(QStringLiteral("ThemeColorSecondary"))),
                                              branchLocation_, customerLocation_));
    }
  }
  Q_EMIT pageChanged();
}

}  // namespace velk
