/*
 * Filters list rows by a case-insensitive substring of the typed search text: SetText keeps the
 * raw text and its ASCII-lowercased needle, and only the needle decides Active() and Matches().
 * Apps narrows a group's applications, News drops news rows only while a search is active, and
 * EmptyMessage switches to the search's own message once a search is on.
 */
#include "views/search_model.h"

#include "foundation/text.h"
#include "localisation/localizer.h"
#include "views/row_model.h"

namespace kestrova {

void RowSearch::SetText(const std::string& text) {
  text_ = text;
  needle_ = LowerAscii(text);
}

bool RowSearch::End() {
  // Reports whether a search was on before the text is cleared.
  const bool was = Active();
  SetText("");
  return was;
}

bool RowSearch::Matches(const std::string& name) const {
  return needle_.empty() || LowerAscii(name).find(needle_) != std::string::npos;
}

std::vector<AppPtr> RowSearch::Apps(const AppList& apps, const std::string& groupId) const {
  std::vector<AppPtr> shown;
  for (AppPtr& app : AppsOfGroup(apps, groupId)) {
    // Each application is moved out of the temporary vector AppsOfGroup returned.
    if (Matches(app->name)) shown.push_back(std::move(app));
  }
  return shown;
}

std::vector<NewsRow> RowSearch::News(const NewsList& entries) const {
  std::vector<NewsRow> shown;
  for (NewsRow& row : NewsRows(entries)) {
    // Only an entry with its application has a name to match.
    if (!Active() || (row.entry->app && Matches(row.entry->app->name))) shown.push_back(std::move(row));
  }
  return shown;
}

std::string RowSearch::EmptyMessage(const std::string& groupId) const {
  if (!Active()) return EmptyGroupMessage(groupId);
  return Tr("Didn’t find the application you were looking for?\r\n\r\nTell us what’s missing!");
}

}  // namespace kestrova
