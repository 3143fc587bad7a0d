#pragma once
// The search of the main window, apart from its controls: the text typed, which rows of the current
// group it lets through (applications, or the news entries of "Latest news", by their application's
// name), and when the search ends. It ends when the focus goes to another control of the window or the
// group changes; the rows list, its scroll bar, the suggestion button and other windows (a message,
// the hint, another program) keep it, so that a click on a result acts on the result the user saw.

#include <string>
#include <vector>

#include "catalogue/catalogue_model.h"
#include "catalogue/news.h"

namespace kestrova {

// Where the keyboard focus went when it left the search field or the results.
enum class FocusPlace {
  SearchField,    // the field itself
  Results,        // the rows list, its scroll bar, the "Suggest an app" button
  OtherControl,   // another control of the main window: the groups, the bottom buttons...
  OutsideWindow,  // another window or program, or the main window itself (it was activated again)
};

class RowSearch {
 public:
  const std::string& Text() const { return text_; }
  bool Active() const { return !needle_.empty(); }
  // The field's text changed.
  void SetText(const std::string& text);
  // Answers whether a search was going on; the text is empty afterwards.
  bool End();
  // Whether the search ends when the focus moves from the field or the results to `to`.
  bool EndsOnFocus(FocusPlace to) const { return Active() && to == FocusPlace::OtherControl; }

  // Whether a name contains the text (ASCII letters compared without case); every name when empty.
  bool Matches(const std::string& name) const;
  // The applications of a group that the search lets through, in catalogue order.
  std::vector<AppPtr> Apps(const AppList& apps, const std::string& groupId) const;
  // The news rows (one per linked entry) whose application's name matches.
  std::vector<NewsRow> News(const NewsList& entries) const;
  // The message of a list that shows nothing: the group's own, or the search's when it found nothing.
  std::string EmptyMessage(const std::string& groupId) const;

 private:
  std::string text_;
  std::string needle_;  // the text in lower case
};

}  // namespace kestrova
