/*
 * Indexes a project's routines by the last component of their module's name and by routine name,
 * so that a qualified name can be resolved to routines. add records each module name once, folded,
 * and keeps the text in folded_. indexRoutines only stores the table; the first find then builds
 * routines_ and links_ from it, with one linked list of entries per key in the order the modules
 * were added. A bare qualifier is answered from that index, while a qualifier with a directory is
 * looked up as a whole folded module name in the table.
 */
#include "scan/module_qualifiers.h"

#include "base/chars.h"

namespace memtally {

namespace {

// Returns a module's last component, a NUL and a routine name, all folded,
// in a buffer that the next call reuses. No name holds a NUL, so the key is
// unambiguous.
std::string_view routineKey(std::string_view component,
                            std::string_view routine) {
  // thread_local gives each thread its own buffer, so only a later call on the same thread
  // overwrites the returned view.
  thread_local std::string key;
  key.clear();
  appendFolded(key, component);
  key.push_back('\0');
  appendFolded(key, routine);
  return key;
}

// True when `qualifier` gives a module's name in full, directories included.
bool hasDirectory(std::string_view qualifier) {
  return qualifier.find_first_of("/\\") != std::string_view::npos;
}

}  // namespace

std::string_view lastPathComponent(std::string_view moduleName) {
  // Both separators count, even when they are mixed: "a\b/c" gives "c", and a name that ends in a
  // separator gives an empty view.
  const size_t slash = moduleName.find_last_of("/\\");
  return slash == std::string_view::npos ? moduleName
                                         : moduleName.substr(slash + 1);
}

ModuleQualifiers::ModuleQualifiers()
    : added_(0, NameHash{}, {}, &folded_),
      modules_(0, added_.hash_function(), {}, &folded_),
      routines_(0, added_.hash_function(), {}, &folded_) {}

void ModuleQualifiers::add(std::string_view moduleName) {
  const std::string folded = foldedCopy(moduleName);
  if (added_.count(folded) != 0) return;
  // The folded name is copied into folded_ because added_ stores views: the local string dies on
  // return, while the copy lives as long as this object.
  char* const kept = static_cast<char*>(
      std::pmr::polymorphic_allocator<>(&folded_).allocate_bytes(folded.size(),
                                                                 1));
  const std::string_view key(kept, folded.copy(kept, folded.size()));
  added_.insert(key);
  // Folding leaves the separators where they are: the last component of the
  // folded name is the folded last component.
  modules_[lastPathComponent(key)].emplace_back(moduleName);
}

std::string_view ModuleQualifiers::keep(std::string_view text) const {
  char* const kept = static_cast<char*>(
      std::pmr::polymorphic_allocator<>(&folded_).allocate_bytes(text.size(),
                                                                 1));
  return std::string_view(kept, text.copy(kept, text.size()));
}

void ModuleQualifiers::index(std::string_view key,
                             const RoutineEntry* entry) const {
  const uint32_t link = static_cast<uint32_t>(links_.size());
  links_.push_back({entry, kNoLink});
  auto found = routines_.find(key);
  if (found == routines_.end()) {
    // The key is copied with keep because it views routineKey's buffer, which the next call
    // overwrites; a map key that is not kept would change under the map.
    found = routines_.emplace(keep(key), Named{nullptr, link, link}).first;
  } else {
    links_[found->second.last].next = link;
    found->second.last = link;
  }
  // Only the first non-private entry is recorded, so firstPublic is the public routine of the
  // earliest module in this key's list.
  if ((entry->flags & ROUTINE_PRIVATE) == 0 &&
      found->second.firstPublic == nullptr) {
    found->second.firstPublic = entry;
  }
}

void ModuleQualifiers::buildIndex() const {
  // indexed_ is set before the check on table_, so with no table the index stays empty and later
  // finds do not retry.
  indexed_ = true;
  if (table_ == nullptr) return;
  const RoutineTable& table = *table_;
  for (const auto& [component, modules] : modules_) {
    for (const std::string& module : modules) {
      const auto routines = table.modules.find(foldedCopy(module));
      if (routines == table.modules.end()) continue;
      for (const auto& [name, entry] : routines->second) {
        index(routineKey(component, name), entry);
      }
    }
  }
}

const ModuleQualifiers::Named* ModuleQualifiers::find(
    std::string_view qualifier, std::string_view routine) const {
  if (!indexed_) buildIndex();
  const auto found =
      routines_.find(routineKey(lastPathComponent(qualifier), routine));
  return found == routines_.end() ? nullptr : &found->second;
}

const RoutineEntry* ModuleQualifiers::findPublic(
    std::string_view qualifier, std::string_view routine) const {
  const Named* named = find(qualifier, routine);
  // With no match, or with a bare qualifier, one lookup answers. A qualifier with a directory must
  // still match on its last component before findAll narrows it to the one module.
  if (named == nullptr || !hasDirectory(qualifier)) {
    return named == nullptr ? nullptr : named->firstPublic;
  }
  for (const RoutineEntry* entry : findAll(qualifier, routine)) {
    if ((entry->flags & ROUTINE_PRIVATE) == 0) return entry;
  }
  return nullptr;
}

std::vector<const RoutineEntry*> ModuleQualifiers::findAll(
    std::string_view qualifier, std::string_view routine) const {
  std::vector<const RoutineEntry*> found;
  if (hasDirectory(qualifier)) {
    // A module's whole name names one module: looked up at once, however
    // many modules share its last component.
    const std::string module = foldedCopy(qualifier);
    // This branch bypasses the index. It yields at most one entry, and nothing for a module never
    // added or before indexRoutines.
    if (table_ == nullptr || added_.count(module) == 0) return found;
    const auto routines = table_->modules.find(module);
    if (routines == table_->modules.end()) return found;
    const auto entry = routines->second.find(foldedCopy(routine));
    if (entry != routines->second.end()) found.push_back(entry->second);
    return found;
  }
  const Named* named = find(qualifier, routine);
  if (named == nullptr) return found;
  for (uint32_t link = named->first; link != kNoLink;
       link = links_[link].next) {
    found.push_back(links_[link].entry);
  }
  return found;
}

std::vector<std::string_view> ModuleQualifiers::modulesNamed(
    std::string_view qualifier) const {
  std::vector<std::string_view> named;
  // Example: "Serial" returns both added modules Serial and src/Serial, while "SRC/serial" returns
  // only src/Serial, matched without regard to case.
  const auto found = modules_.find(foldedCopy(lastPathComponent(qualifier)));
  if (found == modules_.end()) return named;
  const bool whole = hasDirectory(qualifier);
  for (const std::string& module : found->second) {
    if (!whole || equalsNoCase(module, qualifier)) named.push_back(module);
  }
  return named;
}

}  // namespace memtally
