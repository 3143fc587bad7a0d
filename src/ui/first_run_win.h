#pragma once
// The dialogs of a user's first start: the language dialog, then the tour when English was kept.

namespace kestrova {

// Shows the language dialog modally; when the interface is then English (locale id 9), the first-run
// wizard follows, modally too. Answers whether the wizard was shown.
bool ShowFirstRunDialogs();

}  // namespace kestrova
