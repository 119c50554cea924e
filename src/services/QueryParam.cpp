/*
 * Encodes names and values separately before joining them, so a "&" inside a value becomes %26 and
 * cannot split the query.
 */
#include "services/QueryParam.h"

#include "services/HttpTransport.h"

namespace velk {

std::string BuildQuery(const QueryParams& params) {
  std::string out;
  bool first = true;
  for (const auto& p : params) {
    if (!first) out.push_back('&');
    first = false;
    out += http::PercentEncode(p.Name);
    if (p.Value) {
      out.push_back('=');
      out += http::PercentEncode(*p.Value);
    }
  }
  return out;
}

}  // namespace velk
