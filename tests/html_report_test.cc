// The --html page: one self-contained page that says what the other
// documents say, with the rules of a run that writes a document.
#include "report/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "report/html_call_trees.h"
#include "report/html_writer.h"
#include "support/memory_run.h"

namespace memtally {
namespace {

using testing::MemoryRun;

// A module whose name needs escaping, two tasks (one too small), a
// recursion of two, one of one, a call outside the project and a chain
// deeper than the trees nest.
constexpr size_t kDeep = 40;

MemoryFileSystem project() {
  std::string module =
      "Public Small(1 To 10) As Byte\nPublic Big(1 To 90) As Byte\n"
      "Sub Main()\n  CallTask \"Worker\", Big\n  CallTask \"Pump\", Small\n"
      "  Call Ping()\n  Call Count(2)\n  Call D0()\nEnd Sub\n"
      "Sub Ping()\n  Call Pong()\nEnd Sub\n"
      "Sub Pong()\n  Call Ping()\n  Call Beep(3)\nEnd Sub\n"
      "Sub Count(ByVal N As Integer)\n  Call Count(N - 1)\nEnd Sub\n"
      "Sub Worker()\n  Call Count(1)\nEnd Sub\n"
      "Sub Pump()\n  Call D0()\nEnd Sub\n";
  for (size_t i = 0; i < kDeep; ++i) {
    module += "Sub D" + std::to_string(i) + "()\n";
    if (i + 1 < kDeep) module += "  Call D" + std::to_string(i + 1) + "()\n";
    module += "End Sub\n";
  }
  MemoryFileSystem files;
  files.add("P.bxp", "A&B<1>.bas\n");
  files.add("A&B<1>.bas", module);
  files.add("P.mpp",
            "RAM allocated: 120\nFORMAL PARAMETERS\n 1 2 A&B<1>.Count.N\n"
            "LOCAL VARIABLES\n 1 4 A&B<1>.D5.x\nCODE MEMORY\n");
  files.add("P.mta", "stack Beep 6\nrecursion Count 3\n");
  return files;
}

// Every value of `attribute` in the page, in order.
std::vector<std::string> attributeValues(const std::string& page,
                                         const std::string& attribute) {
  std::vector<std::string> values;
  const std::regex pattern(" " + attribute + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

// The runs every structural check looks at: classic and bound mode, with
// and without a budget, and a run without an estimate.
const std::vector<std::vector<std::string>> kRuns = {
    {"--html", "P"},
    {"--html", "--budget=100", "-d", "-u", "-c", "P"},
    {"--html", "--bound", "P"},
    {"--html", "--bound", "--budget=1000", "P"},
    {"--html", "-t", "Nowhere", "P"},
};

TEST(HtmlReportTest, IdsAreUniqueAndEveryLinkReachesOne) {
  for (const std::vector<std::string>& args : kRuns) {
    MemoryFileSystem files = project();
    const MemoryRun run = testing::runInMemory(args, files);
    const std::vector<std::string> ids = attributeValues(run.out, "id");
    const std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << args[1];
    size_t links = 0;
    for (const std::string& href : attributeValues(run.out, "href")) {
      ASSERT_EQ(href[0], '#') << args[1];
      EXPECT_EQ(unique.count(href.substr(1)), 1u) << args[1] << " " << href;
      ++links;
    }
    EXPECT_GT(links, 10u) << args[1];
    // Routines are known by ids made from their full names.
    EXPECT_EQ(unique.count("r-A_26B_3c1_3e.Main"), 1u) << args[1];
  }
}

TEST(HtmlReportTest, PageNeedsNothingAServerPolicyOrAnOfflineReaderRefuses) {
  for (const std::vector<std::string>& args : kRuns) {
    MemoryFileSystem files = project();
    const MemoryRun run = testing::runInMemory(args, files);
    const std::string& page = run.out;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u);
    for (const char* banned :
         {"<script", "style=", "://", "data:", "A&B<1>", "<img", "<link"}) {
      EXPECT_EQ(page.find(banned), std::string::npos) << args[1] << banned;
    }
    EXPECT_FALSE(std::regex_search(page, std::regex("<[^>]* on[a-z]+=")));
    const size_t style = page.find("<style>");
    ASSERT_NE(style, std::string::npos);
    EXPECT_EQ(page.find("<style", style + 1), std::string::npos);
    // Every picture says what it shows to those who cannot see it.
    size_t at = 0;
    while ((at = page.find("<svg ", at)) != std::string::npos) {
      const size_t end = page.find('>', at);
      EXPECT_NE(page.substr(at, end - at).find("role=\"img\""),
                std::string::npos);
      EXPECT_EQ(page.compare(page.find('\n', at) + 1, 11, "<title id=\""), 0);
      ++at;
    }
  }
}

TEST(HtmlReportTest, SamePageForTheSameInput) {
  for (const std::vector<std::string>& args : kRuns) {
    MemoryFileSystem files = project();
    const MemoryRun first = testing::runInMemory(args, files);
    const MemoryRun second = testing::runInMemory(args, files);
    EXPECT_EQ(first.out, second.out) << args[1];
    EXPECT_NE(first.out.find("<time datetime=\"2026-12-09T07:05:03"),
              std::string::npos);
  }
}

TEST(HtmlReportTest, EverySectionIsThereInEveryMode) {
  for (const std::vector<std::string>& args : kRuns) {
    MemoryFileSystem files = project();
    const MemoryRun run = testing::runInMemory(args, files);
    size_t last = 0;
    for (const char* section :
         {"<h1>", "<section id=\"ram\"", "<section id=\"tasks\"",
          "<section id=\"chains\"", "<section id=\"left-out\"",
          "<section id=\"routines\"", "<section id=\"trees\"", "<footer>"}) {
      const size_t at = run.out.find(section);
      EXPECT_NE(at, std::string::npos) << args[1] << section;
      EXPECT_GT(at, last) << args[1] << section;
      last = at;
    }
  }
}

// The text a reader sees of a piece of the page: its tags dropped, its
// character references read.
std::string shownText(const std::string& html) {
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
  const std::pair<const char*, const char*> references[] = {{"&lt;", "<"},
                                                            {"&gt;", ">"},
                                                            {"&quot;", "\""},
                                                            {"&#39;", "'"},
                                                            {"&amp;", "&"}};
  for (const auto& [reference, character] : references) {
    text = std::regex_replace(text, std::regex(reference), character);
  }
  return text;
}

// A reason of the budget's list as a reader sees it: its place, when it
// has one, and its text.
struct ShownReason {
  std::string place;  // "FILE:LINE:COLUMN", "FILE" or empty
  std::string text;   // without its kind
};

std::vector<ShownReason> reasonItems(const std::string& page) {
  std::vector<ShownReason> items;
  const size_t start = page.find("<ul class=\"reasons\">");
  if (start == std::string::npos) return items;
  const std::string list =
      page.substr(start, page.find("</ul>", start) - start);
  const std::regex item(
      "<li data-json=\"/budget/reasons/[0-9]+\">(<code>(.*?)</code>: )?"
      "<span data-json=\"text\">(.*?)</span>");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
       it != std::sregex_iterator(); ++it) {
    items.push_back({shownText((*it)[2]), shownText((*it)[3])});
  }
  return items;
}

// The value of the first `"NAME": "VALUE"` of a JSON document.
std::string jsonText(const std::string& json, const std::string& name) {
  std::smatch match;
  const std::regex member("\"" + name + "\": \"([^\"]*)\"");
  return std::regex_search(json, match, member) ? match[1].str() : "";
}

TEST(HtmlReportTest, VerdictListsEveryReasonOfTheGateAtItsPlace) {
  struct Case {
    std::vector<std::string> args;
    const char* map;  // none: the project's own
    const char* verdict;
    size_t reasons;
    size_t placed;  // of the reasons, those with a place
  };
  const char* bare = "RAM allocated: 120\n";
  const Case cases[] = {
      // The estimate over the budget, and task Pump's array too small.
      {{"--bound", "--budget=100", "P"}, nullptr, "exceeds", 2, 1},
      // Only Pump's array fails the gate.
      {{"--budget=100000", "P"}, nullptr, "exceeds", 1, 1},
      // A map without its sections: the estimate cannot be checked; in
      // bound mode it is only a lower bound, and so is task Worker's need.
      {{"--budget=100000", "P"}, bare, "exceeds", 2, 2},
      {{"--bound", "--budget=100000", "P"}, bare, "exceeds", 4, 3},
      {{"--budget=100000", "-t", "Ping", "P"}, nullptr, "fits", 0, 0},
      {{"--budget=100", "-t", "Nowhere", "P"}, nullptr, "cannotCheck", 1, 0},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = project();
    if (c.map != nullptr) files.add("P.mpp", c.map);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    const MemoryRun json = testing::runInMemory(args, files);
    args[0] = "--html";
    const MemoryRun page = testing::runInMemory(args, files);
    const std::string name = args[1] + args[2];
    EXPECT_EQ(page.status, json.status) << name;
    EXPECT_EQ(page.err, json.err) << name;
    EXPECT_EQ(jsonText(json.out, "verdict"), c.verdict) << name;
    EXPECT_NE(page.out.find(std::string("<data value=\"") + c.verdict +
                            "\" data-json=\"/budget/verdict\">"),
              std::string::npos)
        << name;
    const std::vector<ShownReason> items = reasonItems(page.out);
    EXPECT_EQ(items.size(), c.reasons) << name;
    EXPECT_EQ(page.out.find("<ul class=\"reasons\">") == std::string::npos,
              c.reasons == 0)
        << name;
    // Each reason with a place reads as its line on standard error, which
    // says of a reason about the estimate that it cannot be checked.
    size_t placed = 0;
    for (const ShownReason& item : items) {
      if (item.place.empty()) continue;
      const bool task = item.text.rfind("Task ", 0) == 0 ||
                        item.text.rfind("The stack of task ", 0) == 0;
      const std::string line =
          item.place + ": " + (task ? "" : "The estimate cannot be checked: ") +
          item.text + ".\n";
      EXPECT_NE(page.err.find(line), std::string::npos) << name << line;
      ++placed;
    }
    EXPECT_EQ(placed, c.placed) << name;
  }
  MemoryFileSystem files = project();
  const MemoryRun over =
      testing::runInMemory({"--html", "--bound", "--budget=100", "P"}, files);
  EXPECT_NE(over.out.find("<title>P.bxp needs "), std::string::npos);
  EXPECT_NE(over.out.find(": over the budget - Memtally</title>"),
            std::string::npos);
}

// The paragraphs of advice in the task table, as a reader sees them.
std::vector<std::string> adviceItems(const std::string& page) {
  std::vector<std::string> items;
  const std::regex advice(
      "<p>(Smallest safe|Declaration to change|Could)[^\n]*?</p>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), advice);
       it != std::sregex_iterator(); ++it) {
    items.push_back(shownText(it->str()));
  }
  return items;
}

TEST(HtmlReportTest, TaskTableAdvisesAsTasksDoesWithItsMargin) {
  struct Case {
    std::vector<std::string> args;
    bool expression;  // Small's upper bound is an expression
    std::vector<std::string> advice;
  };
  const Case cases[] = {
      {{"--html", "P"},
       false,
       {"Smallest safe declaration: Public Small(1 To 379) As Byte "
        "(A&B<1>.bas:1:19, 369 bytes more)."}},
      {{"--html", "--stack-margin=10%", "P"},
       false,
       {"Smallest safe declaration: Public Small(1 To 417) As Byte "
        "(A&B<1>.bas:1:19, 407 bytes more)."}},
      // Bound mode knows Worker's need: Big could be smaller.
      {{"--html", "--bound", "P"},
       false,
       {"Could be declared Public Big(1 To 48) As Byte (-42 bytes); "
        "memtally --fix never makes an array smaller.",
        "Smallest safe declaration: Public Small(1 To 379) As Byte "
        "(A&B<1>.bas:1:19, 369 bytes more)."}},
      {{"--html", "P"},
       true,
       {"Declaration to change by hand: Small must hold 379 bytes "
        "(A&B<1>.bas:2): its upper bound N + 2 is an expression."}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = project();
    if (c.expression) {
      std::string module =
          "Const N As Integer = 8\n" + files.text("A&B<1>.bas");
      module.replace(module.find("Small(1 To 10)"), 14, "Small(1 To N + 2)");
      files.add("A&B<1>.bas", module);
    }
    const MemoryRun run = testing::runInMemory(c.args, files);
    EXPECT_EQ(adviceItems(run.out), c.advice) << c.args[1];
  }
  MemoryFileSystem files = project();
  const MemoryRun margin =
      testing::runInMemory({"--html", "--stack-margin=16", "P"}, files);
  EXPECT_NE(margin.out.find("<caption>Every task start and its stack array, "
                            "each need with a stack margin of <data "
                            "value=\"16\" data-json=\"/stackMargin/bytes\">"
                            "16</data> bytes</caption>"),
            std::string::npos);
  EXPECT_NE(margin.out.find("<th scope=\"col\">With the margin</th>"),
            std::string::npos);
  // Pump needs 379 bytes, and 395 with the margin, of Small's 10.
  EXPECT_NE(margin.out.find("too small</data></strong> by <data value=\"385\" "
                            "data-json=\"requiredBytes - arrayBytes\">"),
            std::string::npos);
  EXPECT_NE(margin.out.find("\">must have <data value=\"395\" "
                            "data-json=\"requiredBytes\">"),
            std::string::npos);
}

TEST(HtmlReportTest, FilesNotReadWholeLinkTheirWarnings) {
  MemoryFileSystem whole = project();
  const MemoryRun read = testing::runInMemory({"--html", "P"}, whole);
  EXPECT_NE(read.out.find("<h3 id=\"unread-files\">Files not read whole</h3>"
                          "\n<p>None: every file was read whole.</p>"),
            std::string::npos);
  MemoryFileSystem files = project();
  files.add("P.bxp", "A&B<1>.bas\nGone.bas\n");
  files.add("P.mpp", "RAM allocated: 120\n");
  const MemoryRun run = testing::runInMemory({"--html", "--bound", "P"}, files);
  const size_t section = run.out.find(">Files not read whole</h3>");
  ASSERT_NE(section, std::string::npos);
  const std::string list =
      run.out.substr(section, run.out.find("</ul>", section) - section);
  EXPECT_NE(list.find("only a lower bound"), std::string::npos);
  // Each file once, with a link to each of its warnings that names a
  // reading problem.
  const std::regex item(
      "<li><code data-json=\"/warnings/([0-9]+)/file\">"
      "([^<]*)</code>: <a href=\"#w-([0-9]+)\">");
  std::vector<std::string> named;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
       it != std::sregex_iterator(); ++it) {
    named.push_back((*it)[2]);
    EXPECT_EQ(std::stoul((*it)[3]), std::stoul((*it)[1]) + 1);
    EXPECT_NE(run.out.find("<li id=\"w-" + (*it)[3].str() + "\""),
              std::string::npos);
  }
  EXPECT_EQ(named, (std::vector<std::string>{"P.bxp", "P.mpp"}));
}

TEST(HtmlReportTest, BoundModeNamesTheAnnotationThatSettlesEachUnknown) {
  MemoryFileSystem files = project();
  files.add("P.mta", "");
  const MemoryRun run = testing::runInMemory({"--html", "--bound", "P"}, files);
  for (const char* expected :
       {"<code>stack Beep BYTES</code>",
        "<code>recursion A&amp;B&lt;1&gt;.Count DEPTH</code>",
        "<code>recursion A&amp;B&lt;1&gt;.Ping DEPTH</code>",
        "a lower bound</data>: it leaves out"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
  }
  MemoryFileSystem annotated = project();
  const MemoryRun settled =
      testing::runInMemory({"--html", "--bound", "P"}, annotated);
  EXPECT_EQ(settled.out.find("stack Beep BYTES"), std::string::npos);
  EXPECT_NE(settled.out.find("<data value=\"3\" data-json=\"depth\">3</data>"),
            std::string::npos);
}

// A project with names outside it of every kind, met in an order that
// mixes them: unknown names (Timer, Rnd, Ticks, Counter.Value and, in a
// routine nothing calls, Gone), a name a value annotation classifies
// (bxOutputHigh), routines outside it with a size (PutPin, Beep) and
// without (Delay). Task Worker's array holds more than its need, which is
// only a lower bound; Spare, which nothing calls, uses Ticks first.
MemoryFileSystem namesProject() {
  MemoryFileSystem files;
  files.add("P.bxp", "Main.bas\n");
  files.add("Main.bas",
            "Public Stack1(1 To 80) As Byte\n"
            "Sub Main()\n  Dim T As Single\n  CallTask \"Worker\", Stack1\n"
            "  T = Timer\n  Call PutPin(bxOutputHigh, 1)\n  Call Helper()\n"
            "End Sub\n"
            "Sub Helper()\n  Dim R As Single\n  R = Rnd\n  Call Beep(2)\n"
            "  Call Delay(0.5)\nEnd Sub\n"
            "Sub Spare()\n  Dim Y As Integer\n  Y = Ticks + Gone\nEnd Sub\n"
            "Sub Worker()\n  Dim X As Integer\n  Do\n"
            "    X = Ticks + Counter.Value\n    Call Helper()\n  Loop\n"
            "End Sub\n");
  files.add("P.mpp",
            "RAM allocated: 80\nFORMAL PARAMETERS\nLOCAL VARIABLES\n"
            " 1 4 Main.Main.T\n 5 4 Main.Helper.R\n 9 2 Main.Worker.X\n"
            "CODE MEMORY\n");
  files.add("P.mta", "value bxOutputHigh\nstack PutPin 4\nstack Beep 20\n");
  return files;
}

// The values of `"KEY": VALUE` in the array `array` of a JSON document
// (up to the member `next` that follows it), strings without their quotes.
std::vector<std::string> jsonValues(const std::string& json,
                                    const std::string& array,
                                    const std::string& next,
                                    const std::string& key) {
  const size_t start = json.find("\"" + array + "\": [");
  const size_t end = json.find("\"" + next + "\": [", start);
  const std::string part = json.substr(start, end - start);
  std::vector<std::string> values;
  const std::regex member("\"" + key + "\": \"?([^\",\n]*)");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), member);
       it != std::sregex_iterator(); ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

// The rows of a table of names among what the numbers leave out, each as
// its position in the document's array `array`, its name and its place.
struct NameRow {
  size_t position;
  std::string name;
  std::string place;
};

std::vector<NameRow> nameRows(const std::string& page,
                              const std::string& array) {
  std::vector<NameRow> rows;
  const std::regex row("<tr id=\"[xu]-[^\"]*\" data-json=\"/" + array +
                       "/([0-9]+)\"><th scope=\"row\"><code "
                       "data-json=\"name\">([^<]*)</code></th><td>(.*?)</td>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
       it != std::sregex_iterator(); ++it) {
    rows.push_back({std::stoul((*it)[1]), (*it)[2], shownText((*it)[3])});
  }
  return rows;
}

TEST(HtmlReportTest, ExternalsAndUnknownNamesStandWhereTheDocumentHasThem) {
  MemoryFileSystem files = namesProject();
  const MemoryRun json =
      testing::runInMemory({"--json", "--bound", "P"}, files);
  const MemoryRun page =
      testing::runInMemory({"--html", "--bound", "P"}, files);
  const MemoryRun check =
      testing::runInMemory({"--bound", "--check", "P"}, files);
  const std::vector<std::string> externals =
      jsonValues(json.out, "externalCalls", "unknownNames", "name");
  const std::vector<std::string> sizes =
      jsonValues(json.out, "externalCalls", "unknownNames", "stackBytes");
  const std::vector<std::string> unknown =
      jsonValues(json.out, "unknownNames", "annotations", "name");
  ASSERT_EQ(externals, (std::vector<std::string>{"PutPin", "Beep", "Delay"}));
  ASSERT_EQ(sizes, (std::vector<std::string>{"4", "20", "null"}));
  ASSERT_EQ(unknown, (std::vector<std::string>{"Timer", "Rnd", "Ticks", "Gone",
                                               "Counter.Value"}));
  // Every size the page shows is the one at its position in the document.
  const std::regex size(
      "data-json=\"/externalCalls/([0-9]+)/stackBytes\">"
      "([0-9]+)<");
  size_t shown = 0;
  for (auto it = std::sregex_iterator(page.out.begin(), page.out.end(), size);
       it != std::sregex_iterator(); ++it, ++shown) {
    EXPECT_EQ(sizes.at(std::stoul((*it)[1])), (*it)[2]) << it->str();
  }
  EXPECT_GT(shown, 2u);
  // The chain of Main ends in Beep, which the document lists second.
  EXPECT_NE(page.out.find("<li data-json=\"/chains/0/steps/2\"><code>Beep"
                          "</code>, outside the project, annotated: "),
            std::string::npos);
  // The unsized routine and every unknown name a total uses (not Gone),
  // each at its position in the document and where --check warns about
  // it: Ticks at Worker's use, its document's second site.
  const std::vector<NameRow> routines = nameRows(page.out, "externalCalls");
  ASSERT_EQ(routines.size(), 1u);
  EXPECT_EQ(routines[0].position, 2u);
  EXPECT_EQ(routines[0].name, "Delay");
  const std::vector<NameRow> names = nameRows(page.out, "unknownNames");
  std::vector<std::string> listed;
  for (const NameRow& row : names) {
    listed.push_back(row.name);
    EXPECT_EQ(unknown.at(row.position), row.name);
    EXPECT_NE(check.err.find(row.place + ": warning: " + row.name +
                             " is neither declared"),
              std::string::npos)
        << row.name << " at " << row.place;
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"Timer", "Rnd", "Ticks",
                                              "Counter.Value"}));
  EXPECT_NE(page.out.find("<span data-json=\"sites/1/file\">Main.bas</span>:"
                          "<data value=\"22\" data-json=\"sites/1/line\">"),
            std::string::npos);
  // Each with the lines that settle it, as its warning gives them.
  for (const char* settles :
       {"<code>stack Timer BYTES</code></td><td><code>value Timer</code>",
        "<code>value Counter.Value</code>, or <code>value Counter</code> for "
        "every <code>Counter.X</code>"}) {
    EXPECT_NE(page.out.find(settles), std::string::npos) << settles;
  }
  // A bound mode that reaches none says so.
  MemoryFileSystem plain = project();
  const MemoryRun none =
      testing::runInMemory({"--html", "--bound", "P"}, plain);
  EXPECT_NE(none.out.find("<h3>Names neither declared nor routines of the "
                          "project</h3>\n<p>None: "),
            std::string::npos);
}

// The line of `text` that holds `start`, from there to its end; empty
// when none does.
std::string lineFrom(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

TEST(HtmlReportTest, LowerBoundsSayWhatTheyLeaveOutAsTheTextReportDoes) {
  struct Case {
    const char* name;
    void (*change)(MemoryFileSystem& files);
    const char* estimate;  // what the estimate's line must hold
    const char* task;      // what the task row must hold
  };
  const Case cases[] = {
      {"as written", [](MemoryFileSystem&) {}, "(Timer, Rnd)",
       "below it (Delay, Rnd, Ticks and 1 more)"},
      {"nothing annotated",
       [](MemoryFileSystem& files) { files.add("P.mta", ""); },
       "(PutPin, Beep, Delay)", "below it (Beep, Delay, Rnd and 2 more)"},
      {"more names",
       [](MemoryFileSystem& files) {
         std::string module = files.text("Main.bas");
         module.replace(module.find("T = Timer"), 9,
                        "T = Timer + Ta + Tb + Tc + Td");
         files.add("Main.bas", module);
       },
       "(Timer, Ta, Tb and 3 more)", "(Delay, Rnd, Ticks and 1 more)"},
      {"a file not read whole",
       [](MemoryFileSystem& files) {
         files.add("P.bxp", "Main.bas\nGone.bas\n");
       },
       "it leaves out what 1 file not read whole holds, ",
       "; it depends on a file not read whole"},
      {"a recursion",
       [](MemoryFileSystem& files) {
         std::string module = files.text("Main.bas");
         module.replace(module.find("  Call Delay"), 0, "  Call Helper()\n");
         files.add("Main.bas", module);
       },
       "and 1 recursion without a depth (Main.Helper)",
       "and 1 recursion without a depth below it"},
      // More than bound mode counts below a task: how many more is not
      // known.
      {"more than counted",
       [](MemoryFileSystem& files) {
         std::string calls;
         for (int i = 0; i < 4100; ++i) {
           calls += "  E" + std::to_string(i) + "\n";
         }
         std::string module = files.text("Main.bas");
         module.replace(module.find("  Call Delay"), 0, calls);
         files.add("Main.bas", module);
       },
       "routines outside the project without a size (E0, E1, E2 and ",
       "unknown name below it (E0, E1, E2 and more)"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = namesProject();
    c.change(files);
    const MemoryRun text =
        testing::runInMemory({"--bound", "--tasks", "--path", "P"}, files);
    const MemoryRun page =
        testing::runInMemory({"--html", "--bound", "P"}, files);
    const std::string estimate = lineFrom(text.out, "This total is");
    const std::string task = lineFrom(text.out, "unchecked: ");
    EXPECT_NE(estimate.find(c.estimate), std::string::npos) << c.name << "\n"
                                                            << estimate;
    EXPECT_NE(task.find(c.task), std::string::npos) << c.name << "\n" << task;
    // The verdict, the task's row and each chain say it in the same words.
    const std::string verdict = shownText(
        page.out.substr(0, page.out.find("</p>", page.out.find("verdict"))));
    EXPECT_NE(verdict.find(estimate), std::string::npos) << c.name << "\n"
                                                         << verdict;
    const size_t row = page.out.find("<tr id=\"task-1\"");
    const std::string shownRow =
        shownText(page.out.substr(row, page.out.find("</tr>", row) - row));
    EXPECT_NE(shownRow.find(task), std::string::npos) << c.name << "\n"
                                                      << shownRow;
    const size_t chains = page.out.find("<section id=\"chains\"");
    const std::string shownChains = shownText(
        page.out.substr(chains, page.out.find("</section>", chains) - chains));
    size_t lines = 0;
    for (size_t at = text.out.find("  At least: "); at != std::string::npos;
         at = text.out.find("  At least: ", at + 1), ++lines) {
      const std::string line = lineFrom(text.out.substr(at), "At least: ");
      EXPECT_NE(shownChains.find(line), std::string::npos) << c.name << "\n"
                                                           << line;
    }
    EXPECT_EQ(lines, 2u) << c.name;
    // Each name links to its row among what the numbers leave out.
    const std::vector<std::string> ids = attributeValues(page.out, "id");
    const std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << c.name;
    for (const std::string& href : attributeValues(page.out, "href")) {
      EXPECT_EQ(unique.count(href.substr(1)), 1u) << c.name << " " << href;
    }
  }
}

TEST(HtmlReportTest, TreesShowEachRoutineOnceAndNestNoDeeperThanBrowsersBuild) {
  MemoryFileSystem files = project();
  const MemoryRun run = testing::runInMemory({"--html", "P"}, files);
  const std::string trees =
      run.out.substr(run.out.find("<section id=\"trees\""));
  size_t depth = 0;
  size_t deepest = 0;
  const std::regex tag("<(/?)details");
  for (auto it = std::sregex_iterator(trees.begin(), trees.end(), tag);
       it != std::sregex_iterator(); ++it) {
    depth = (*it)[1].length() == 0 ? depth + 1 : depth - 1;
    deepest = std::max(deepest, depth);
  }
  EXPECT_EQ(depth, 0u);
  EXPECT_LE(deepest, kDeepestTreeNesting);
  EXPECT_NE(trees.find("<p>Continued from "), std::string::npos);
  for (size_t i = 0; i < kDeep; ++i) {
    const std::string node = "id=\"t-A_26B_3c1_3e.D" + std::to_string(i) + "\"";
    EXPECT_NE(trees.find(node), std::string::npos) << node;
  }
  // The cut call of Count by itself is marked, and counts nothing.
  EXPECT_NE(
      trees.find("A&amp;B&lt;1&gt;.Count</a>: <strong>recursion</strong>"),
      std::string::npos);
}

TEST(HtmlReportTest, OnlyOneDocumentAndFailuresLeaveStandardOutputEmpty) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--html", "--json", "P"},
       "Options --html and --json cannot be combined.\n"},
      {{"--json", "--html", "P"},
       "Options --html and --json cannot be combined.\n"},
      {{"--dot", "--html", "P"},
       "Options --html and --dot cannot be combined.\n"},
      {{"--html", "--fix", "P"},
       "Option --fix cannot be combined with --json, --dot or --html.\n"},
      {{"--html", ""}, "No BasicX project specified.\n"},
      {{"--html", "Nope"},
       "Can't open the BasicX project file \"Nope.bxp\".\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files = project();
    const MemoryRun run = testing::runInMemory(c.args, files);
    EXPECT_EQ(run.status, 1) << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[1];
  }
}

TEST(HtmlReportTest, ReadmeShowsAScreenshotOfTheExamplesPage) {
  // The browser test leaves it in build/tests/browser/blink-bound.png.
  const std::filesystem::path source(MEMTALLY_SOURCE_DIR);
  std::ifstream readme(source / "README.md", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(readme)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("memtally --html --bound --budget=400 Blink > "
                      "blink.html\n```\n\n![The page of the bundled "
                      "example, in bound mode with a budget of 400 "
                      "bytes](doc/blink-report.png)"),
            std::string::npos);
  std::ifstream png(source / "doc" / "blink-report.png", std::ios::binary);
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace memtally
