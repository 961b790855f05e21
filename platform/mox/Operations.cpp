/*
 * Finds objects and operations by name, and creates entities of registered types. A call takes two
 * steps: the root exposes its objects, then the chosen object exposes its operations, each into a
 * table made for that call alone. A failed lookup raises a range error.
 */
#include "mox/Operations.h"

namespace Mox {
namespace {

Table<Name, TypeRegistration::Factory>& factories() {
  // Built on first use, so a registration during static initialization finds it ready whatever the
  // order of the source files, and it outlives that registration.
  static Table<Name, TypeRegistration::Factory> table;
  return table;
}

}  // namespace

void Operations::object(const Name& name, PtrInterface* object) {
  assign<Name, Ptr<PtrInterface>>(objects_, name, object);
}

void Operations::call(PtrInterface& root, const Name& object, const Name& operation,
                      Arguments arguments) {
  Operations ofRoot;
  root.moxExpose(ofRoot);
  const Ptr<PtrInterface>* target = ofRoot.objects_.find(object);
  if (!target) throwRangeException("no such object: " + object);

  Operations ofTarget;
  (*target)->moxExpose(ofTarget);
  for (const Operation& candidate : ofTarget.operations_) {
    if (candidate.name != operation) continue;
    // The first operation with the name decides; a later one of the same name is never tried.
    if (candidate.arity != arguments.size()) {
      throwRangeException(
          join({operation, " takes ", candidate.arity, " argument(s), not ", arguments.size()}));
    }
    return candidate.call(arguments);
  }
  throwRangeException(object + " has no such operation: " + operation);
}

TypeRegistration::TypeRegistration(const std::type_info& type, Factory factory)
    : typeName_(typeName(type)) {
  assign(factories(), typeName_, factory);
}

TypeRegistration::~TypeRegistration() { factories().remove(typeName_); }

Ptr<Entity> newInstance(const Name& typeName, const Name& name) {
  const auto* factory = factories().find(typeName);
  if (!factory) throwRangeException("no such type: " + typeName);
  return (*factory)(name);
}

}  // namespace Mox
