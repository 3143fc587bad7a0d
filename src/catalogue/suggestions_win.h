#pragma once
// The upload of new suggestions to the product server.

namespace kestrova {

// Marks every new suggestion as sent and uploads the names, once, as the file "APPS" of
// "/submit-new-apps.php". The reply is not examined. Answers whether an upload was started.
bool SubmitSuggestions();

}  // namespace kestrova
