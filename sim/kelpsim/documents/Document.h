// State documents. All documents of a file are checked before the first is applied, each against
// the state that those before it will leave, so a file that is refused changes nothing.
#pragma once

#include <functional>
#include <vector>

#include "box/Database.h"

namespace Sim {

/// A checked document: applying it to the database that it was checked against can't fail.
using Document = std::function<void(Database&)>;

/// Raises a `Mox::Exception` that says what is wrong and where, starting with `fileName`. If
/// `database` doesn't describe a box yet, the first document must.
std::vector<Document> readDocuments(std::string_view fileName, std::string text,
                                    const Database& database);

}  // namespace Sim
