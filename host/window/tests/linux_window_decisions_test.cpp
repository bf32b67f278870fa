// File drags on the Linux window, from GTK's signal order.
#include <gtest/gtest.h>

#include "host/window/file_drag.h"

namespace orvix::host {
namespace {

// One line per event, so whole sequences compare at once.
std::string describe(const WindowEvent& e) {
  if (auto* v = std::get_if<event::DragEntered>(&e)) {
    std::string s = "enter";
    for (const auto& p : v->paths) s += " " + p;
    return s + " @" + std::to_string(v->position.x) + "," + std::to_string(v->position.y);
  }
  if (auto* v = std::get_if<event::DragOver>(&e)) {
    return "over @" + std::to_string(v->position.x) + "," + std::to_string(v->position.y);
  }
  if (auto* v = std::get_if<event::DragDropped>(&e)) {
    std::string s = "drop";
    for (const auto& p : v->paths) s += " " + p;
    return s + " @" + std::to_string(v->position.x) + "," + std::to_string(v->position.y);
  }
  if (std::holds_alternative<event::DragLeft>(e)) return "leave";
  return "other";
}

// Feeds GTK's signals, answering each request as the adapter does (data
// asked for arrives before the next signal; a settled leave runs when asked
// for only if the script says "idle").
std::vector<std::string> run(const std::vector<std::string>& script,
                             const std::vector<std::string>& files) {
  FileDragTracker tracker;
  std::vector<std::string> seen;
  auto take = [&](const FileDragTracker::Step& step) {
    for (const auto& e : step.events) seen.push_back(describe(e));
  };
  int x = 0;
  for (const auto& signal : script) {
    if (signal == "motion") {
      auto step = tracker.motion({++x, 5});
      take(step);
      if (step.request_data) take(tracker.data(files));
    } else if (signal == "leave") {
      take(tracker.leave());
    } else if (signal == "idle") {
      take(tracker.leave_settled());
    } else if (signal == "drop") {
      auto step = tracker.drop({x, 5});
      take(step);
      if (step.request_data) take(tracker.data(files));
    }
  }
  return seen;
}

TEST(FileDrag, SignalSequencesBecomeTheWindowsDragEvents) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> files;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a drop: GTK's leave before the drop is not reported",
       {"motion", "motion", "leave", "drop", "idle"},
       {"/tmp/a.txt"},
       {"enter /tmp/a.txt @1,5", "over @2,5", "drop /tmp/a.txt @2,5"}},
      {"a drag that goes away",
       {"motion", "motion", "leave", "idle"},
       {"/tmp/a.txt", "/tmp/b c"},
       {"enter /tmp/a.txt /tmp/b c @1,5", "over @2,5", "leave"}},
      {"leaving and coming back before the loop is idle is one drag",
       {"motion", "leave", "motion", "leave", "idle"},
       {"/tmp/a.txt"},
       {"enter /tmp/a.txt @1,5", "over @2,5", "leave"}},
      {"two drags one after the other",
       {"motion", "leave", "idle", "motion", "leave", "drop"},
       {"/x"},
       {"enter /x @1,5", "leave", "enter /x @2,5", "drop /x @2,5"}},
      {"no file list: nothing at all", {"motion", "motion", "leave", "drop", "idle"}, {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.script, c.files), c.events) << c.what;
}

TEST(FileDrag, ADropBeforeTheListArrivedStillEntersAndDrops) {
  FileDragTracker tracker;
  EXPECT_TRUE(tracker.motion({3, 4}).request_data);
  const auto drop = tracker.drop({6, 7});
  EXPECT_TRUE(drop.request_data);
  EXPECT_TRUE(drop.events.empty());
  EXPECT_TRUE(tracker.dropping());
  const auto data = tracker.data({"/tmp/a"});
  ASSERT_EQ(data.events.size(), 2u);
  EXPECT_EQ(describe(data.events[0]), "enter /tmp/a @6,7");
  EXPECT_EQ(describe(data.events[1]), "drop /tmp/a @6,7");
  // The drop's own answer, arriving after, is nothing new.
  EXPECT_TRUE(tracker.data({"/tmp/a"}).events.empty());
}

TEST(FileDrag, AcceptsOnlyFileLists) {
  FileDragTracker files;
  (void)files.motion({1, 1});
  (void)files.data({"/a"});
  EXPECT_TRUE(files.accepting());
  FileDragTracker text;
  (void)text.motion({1, 1});
  (void)text.data({});
  EXPECT_FALSE(text.accepting());
}

TEST(FileDrag, UriListsGiveLocalPathsOnly) {
  EXPECT_EQ(file_paths_from_uri_list("# a comment\r\nfile:///tmp/a%20b.txt\r\n"
                                     "https://velmora.ai/x\r\nfile://localhost/tmp/c\r\n"
                                     "file://other-host/tmp/d\r\nfile:///tmp/%E4%B8%AD\r\n"
                                     "file:///tmp/100%\n"),
            (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c", "/tmp/中", "/tmp/100%"}));
  EXPECT_EQ(file_paths_from_uri_list(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvix::host
