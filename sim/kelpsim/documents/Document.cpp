/*
 * Turns the text of a file into functions that change a database, while the database itself is
 * only read. One reader takes the documents in order, checks their keys, their size and whether a
 * box is described, and has the shape of each path turn its JSON into a patch. Patches for the
 * system status and the LAG configuration are also applied to a rehearsal copy, which lives as
 * long as the reader and so shows a later document what the earlier ones will leave.
 */
#include "kelpsim/documents/Document.h"

#include <charconv>
#include <optional>

#include "kelpsim/documents/Paths.h"
#include "kelpsim/documents/SystemStatus.h"

namespace Sim {
namespace {

/// Twice what it takes to put every port that a box can have into every VLAN.
constexpr double mostValues = 2.0 * 4096 * 4096;

/// How many VLANs a key stands for, should it turn out to be a range.
double breadthOf(std::string_view key) {
  const size_t dash = key.find('-');
  if (dash == key.npos) return 1;
  U16 first = 0;
  U16 last = 0;
  std::from_chars(key.data(), key.data() + dash, first);
  std::from_chars(key.data() + dash + 1, key.data() + key.size(), last);
  // "10-19" gives 10. A part that isn't a number stays 0, so such a key counts as 1, as does a
  // range that runs backwards.
  return first > 0 && first < last && last <= Bridging::VlanId::last ? last - first + 1 : 1;
}

/// The number of values with the ranges spelled out, which is what applying costs.
double valuesIn(const Json& json) {
  if (!json.isObject()) return 1;
  // An object counts itself too: two flags under the key "10-19" make 1 + 10 * (1 + 1 + 1) = 31.
  // The sum is a double because nested ranges multiply and could overflow an integer.
  double values = 1;
  for (const Json::Member& member : json.members()) {
    values += breadthOf(member.key) * valuesIn(member.value);
  }
  return values;
}

template <class E>
std::string printed(const Shape<E>& shape, const E& entity) {
  // The writer passes its text on when a container closes, so a shape that printed a bare word
  // would leave this empty.
  std::string text;
  JsonWriter out([&](std::string_view piece) { text += piece; });
  shape.print(entity, out);
  return text;
}

/// A copy of the entities whose entries can contradict one another, on which documents are tried.
class Rehearsal {
 public:
  static bool concerns(const Path& path) {
    return path.name == systemStatusPath || path.name == lagConfigPath;
  }

  explicit Rehearsal(const Database& database) {
    if (!describesBox(database)) return;
    for (const Path& path : paths()) {
      if (!concerns(path)) continue;
      // The copy is made by printing and parsing, so it holds what the shape prints and nothing
      // else.
      path.shape.read(Json::parse(printed(path.shape, database)).front())(copy_);
    }
  }

  static bool describesBox(const Database& database) {
    return database.kelpStatus.maxFapsInSystem() > 0;
  }

  void apply(const Patch<Database>& patch) {
    // Asked before the patch is applied, since the first description of a box may set its fields
    // freely. From then on they are compared as printed text, so a document may repeat them
    // unchanged. A patch that is refused stays in the copy, which is why the rehearsal must be
    // given up after an error.
    const bool boxIsFixed = describesBox(copy_);
    const std::vector<std::string> before = box();
    patch(copy_);
    const std::vector<std::string> after = box();
    for (size_t i = 0; boxIsFixed && i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      throw Mox::Exception(boxFields_[i].name + ": describes the box, which can't change");
    }
    checkSystemStatus(copy_.kelpStatus);
  }

 private:
  std::vector<std::string> box() const {
    std::vector<std::string> texts;
    for (const auto& field : boxFields_) {
      texts.push_back(printed(record<Hardware::Kelp::Status>({field}), copy_.kelpStatus));
    }
    return texts;
  }

  const std::vector<Field<Hardware::Kelp::Status>> boxFields_ = boxFields();
  Database copy_;
};

/// One that says nothing of the box is what a user would apply to a running switch.
void requireBox(const Json& document) {
  const Json* const status = document.find(systemStatusPath);
  const auto fields = boxFields();
  std::string names;
  std::vector<std::string> missing;
  for (const auto& field : fields) {
    const Json* const value = status ? status->find(field.name) : nullptr;
    // A null counts as missing. If all fields are missing the document is taken for a change, and
    // if just some are, the first of them is named.
    if (!value || value->isNull()) missing.push_back(field.name);
    names += (names.empty() ? "" : ", ") + field.name;
  }
  if (missing.size() == fields.size()) {
    throw Mox::Exception("is a change rather than a switch, as it doesn't describe the box (" +
                         names + "); give it to a running switch with kelpsim apply");
  }
  if (!missing.empty()) {
    throw Mox::Exception(Mox::join({systemStatusPath, ": ", missing.front(), ": is needed"}));
  }
}

class Reader {
 public:
  explicit Reader(const Database& database)
      : database_(database), needsBox_(!Rehearsal::describesBox(database)) {}

  Document read(const Json& document) {
    for (const Json::Member& member : document.members()) {
      if (pathNamed(member.key, true).input) continue;
      throw Mox::Exception(member.key + ": is published by the switch, and can only be read");
    }
    if (valuesIn(document) > mostValues) throw Mox::Exception("its ranges make too many entries");
    // Cleared by the first document, so those after it in the file may be mere changes.
    if (std::exchange(needsBox_, false)) requireBox(document);

    std::vector<Patch<Database>> patches;
    // The order of `paths()` decides, not that of the text, so the system status is rehearsed
    // before a LAG configuration that was written above it.
    for (const Path& path : paths()) {
      for (const Json::Member& member : document.members()) {
        if (member.key != path.name) continue;
        patches.push_back(within(path.name, [&] { return read(path, member.value); }));
      }
    }
    return inTurn(std::move(patches));
  }

 private:
  Patch<Database> read(const Path& path, const Json& json) {
    Patch<Database> patch = path.shape.read(json);
    if (Rehearsal::concerns(path)) {
      // Made when first needed, then kept for the documents that follow.
      if (!rehearsal_) rehearsal_.emplace(database_);
      rehearsal_->apply(patch);
    }
    return patch;
  }

  const Database& database_;
  bool needsBox_;
  std::optional<Rehearsal> rehearsal_;
};

}  // namespace

std::vector<Document> readDocuments(std::string_view fileName, std::string text,
                                    const Database& database) {
  return within(fileName, [&] {
    const std::vector<Json> parsed = Json::parse(std::move(text));
    if (parsed.empty()) throw Mox::Exception("holds no document");

    Reader reader(database);
    std::vector<Document> documents;
    for (const Json& json : parsed) {
      const auto read = [&] { return reader.read(json); };
      // The number is that of the document being read, counted from 1, as `documents` holds those
      // already finished.
      documents.push_back(parsed.size() == 1
                              ? read()
                              : within(Mox::join({"document ", documents.size() + 1}), read));
    }
    return documents;
  });
}

}  // namespace Sim
