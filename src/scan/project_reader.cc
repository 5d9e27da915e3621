#include "scan/project_reader.h"

#include <string>

#include "base/fatal.h"
#include "base/format.h"
#include "base/text.h"
#include "scan/bound_calls_pass.h"
#include "scan/call_recorder.h"
#include "scan/calls_pass.h"
#include "scan/declarations_pass.h"
#include "scan/declared_names.h"
#include "scan/definitions_pass.h"
#include "scan/module_lines.h"
#include "scan/module_qualifiers.h"

namespace memtally {
namespace {

// The longest module file name one read of the project file takes.
constexpr size_t kProjectLineCapacity = 79;

// Warns about a module whose name is cut at a dot of a folder name (as
// ../lib/Motor.bas is, to "."), or is empty (as .bas is).
void noteModuleName(const FileWarnings& warnings, std::string_view file,
                    uint32_t line) {
  const std::string_view module = moduleNameOf(file);
  const std::string prefix = "the module name of " + std::string(file) +
                             " is \"" + std::string(module) + "\": ";
  if (module.empty()) {
    warnings.add(line, WarningKind::kModuleName,
                 prefix + "it is empty, so its routines are not recorded");
  } else if (module.size() < file.size() &&
             lastPathComponent(file).size() < file.size() - module.size()) {
    warnings.add(line, WarningKind::kModuleName,
                 prefix +
                     "it is cut at a dot in a folder name, so its routines "
                     "may merge with another module's");
  }
}

// Reads the next module name the project file lists into *name, passing
// over blank lines; false at the end of the file. Leading blanks stay part
// of the name; only trailing ones go.
bool readModuleName(LineReader& project, std::string& line,
                    std::string_view* name) {
  while (project.readLine(line, kProjectLineCapacity)) {
    *name = trimRight(line);
    if (!skipSpace(*name).empty()) return true;
  }
  return false;
}

// The definitions pass over every module the project lists, which keeps
// what they declare in `declarations` unless it is null, and records the
// names they declare in `names` when given; returns them in order.
std::vector<ProjectModule> readDefinitions(
    RoutineTable& table, FileSystem& files, Progress& progress,
    LineReader& project, const ProjectRecords& records,
    const DeclarationRecords* declarations, DeclaredNames* names = nullptr) {
  const FileWarnings warnings{records.warnings, WarningSource::kProject, 0,
                              records.file};
  std::vector<ProjectModule> modules;
  std::string line;
  while (project.readLine(line, kProjectLineCapacity)) {
    noteLineRead(warnings, project, kProjectLineCapacity, "module name");
    const std::string_view name = trimRight(line);
    if (skipSpace(name).empty()) continue;
    noteModuleName(warnings, name, project.lineNumber());
    const ModuleFile module{name, static_cast<uint32_t>(modules.size())};
    std::unique_ptr<LineReader> source = openModule(files, progress, name);
    if (source) {
      scanDefinitions(*source, module, table, declarations, records.warnings,
                      names);
    }
    modules.push_back(
        {std::string(name), project.lineNumber(), source != nullptr});
  }
  noteEarlyEnd(warnings, project);
  return modules;
}

// Rewinds the project file for the calls pass, and makes the table ready
// for it: every routine is defined now, and names are resolved by the runs
// that this records, and qualified ones by `qualifiers`.
void prepareCalls(RoutineTable& table, LineReader& project,
                  const std::vector<ProjectModule>& modules,
                  ModuleQualifiers& qualifiers) {
  // Without the second reading no call would be recorded and the estimate
  // would be wrong, so a file that cannot be read again ends the run.
  if (!project.rewind()) {
    throw FatalError("Can't rewind the BasicX project file.\n");
  }
  ensureRoutineOrder(table);
  for (const ProjectModule& module : modules) {
    qualifiers.add(moduleNameOf(module.file));
  }
  qualifiers.indexRoutines(table);
}

// The calls pass after the definitions pass read `modules`: makes the table
// ready (prepareCalls), tells `progress` of every module the project lists
// and reads it with `scan(source, module, qualifiers, calls)`, recording in
// `records`.
template <typename Scan>
void readCalls(RoutineTable& table, FileSystem& files, Progress& progress,
               LineReader& project, const std::vector<ProjectModule>& modules,
               const ProjectRecords& records, const Scan& scan) {
  ModuleQualifiers qualifiers;
  prepareCalls(table, project, modules, qualifiers);
  AmbiguousNames ambiguous;
  CallRecords calls{table, records.sites, records.taskStarts, records.warnings,
                    ambiguous};
  std::string line;
  std::string_view name;
  uint32_t position = 0;
  while (readModuleName(project, line, &name)) {
    progress.scanningModule(name);
    const ModuleFile module{name, position++};
    std::unique_ptr<LineReader> source = openModule(files, progress, name);
    if (source) scan(*source, module, qualifiers, calls);
  }
}

}  // namespace

std::unique_ptr<LineReader> openModule(FileSystem& files, Progress& progress,
                                       std::string_view fileName) {
  if (fileName.empty()) {
    progress.message({MessageKind::kEmptyModuleName,
                      "processModule() called with null or empty filename.\n"});
    return nullptr;
  }
  const std::string path(fileName);
  std::unique_ptr<LineReader> source = files.open(path);
  if (!source) progress.moduleMissing(path);
  return source;
}

std::string placeText(const std::vector<ProjectModule>& modules,
                      uint32_t module, const Place& place) {
  std::string text = module < modules.size() ? modules[module].file : "?";
  text.push_back(':');
  appendUnsigned(text, place.line);
  return text;
}

std::vector<ProjectModule> readProjectFile(RoutineTable& table,
                                           FileSystem& files,
                                           Progress& progress,
                                           LineReader& project, int options,
                                           const ProjectRecords& records) {
  std::vector<ProjectModule> modules =
      readDefinitions(table, files, progress, project, records, nullptr);
  readCalls(table, files, progress, project, modules, records,
            [&](LineReader& source, const ModuleFile& module,
                const ModuleQualifiers& qualifiers, CallRecords& calls) {
              scanCalls(source, module, qualifiers, options, calls);
            });
  readTaskStackDeclarations(files, modules, table, records.taskStarts,
                            records.declarations);
  return modules;
}

std::vector<ProjectModule> readBoundProjectFile(
    RoutineTable& table, FileSystem& files, Progress& progress,
    LineReader& project, int options, const ProjectRecords& records,
    ExternalCalls& externals) {
  // Bound mode keeps every declaration, as its definitions pass reads it,
  // and accounts for every name of a body by the names the modules declare.
  const WantedDeclarations every = WantedDeclarations::every();
  const DeclarationRecords declarations{every, records.declarations};
  DeclaredNames names;
  std::vector<ProjectModule> modules = readDefinitions(
      table, files, progress, project, records, &declarations, &names);
  names.freeze();
  readCalls(table, files, progress, project, modules, records,
            [&](LineReader& source, const ModuleFile& module,
                const ModuleQualifiers& qualifiers, CallRecords& calls) {
              scanBoundCalls(source, module, qualifiers, names, options, calls,
                             externals);
            });
  return modules;
}

}  // namespace memtally
