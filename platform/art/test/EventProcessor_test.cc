/*
 * Runs whole jobs through EventProcessor from job documents and checks their results through the
 * calls the TestRecorder service collected. The tests cover the order of module hooks and activity
 * signals, how filters, path modifiers and SelectEvents decide which modules see an event, and
 * that configuration errors name the offending key. They also cover a plug-in source reading
 * several input files into outputs, what outputs still write when a module or an output throws,
 * and where a subrun limit ends the input. recordedCalls returns the recorded calls of a job;
 * failureOf returns the category and text of the art::Exception it throws.
 */
#include "Recorder.h"

#include "art/Framework/EventProcessor/EventProcessor.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// Runs a job and returns what the TestRecorder service recorded (entries with `prefix` only,
/// when given).
std::vector<std::string> recordedCalls(std::string const& document, std::string const& only = "") {
  art::EventProcessor processor{fhicl::parse_document_string(document)};
  processor.runToCompletion();
  // Read while processor is still in scope; the recorder is the service the job document
  // configures.
  std::vector<std::string> calls = art::ServiceHandle<arttest::Recorder>()->calls();
  // Keeps only entries that contain `only` anywhere in them, not just at their start.
  if (!only.empty())
    std::erase_if(calls,
                  [&](std::string const& call) { return call.find(only) == std::string::npos; });
  return calls;
}

TEST(EventProcessor, CallsEveryLifecycleHookInOrder) {
  auto const calls = recordedCalls(R"(
    process_name: LIFE
    services: { TestRecorder: {} }
    source: { module_type: EmptyEvent maxEvents: 3 numberEventsInSubRun: 2 }
    physics: {
      filters: {
        b: { module_type: LifecycleRecorder Name: b }
        a: { module_type: LifecycleRecorder Name: a PassEvery: 2 }
      }
      p1: [ a, b ]
    })");
  // Filter a, with PassEvery 2, fails events 1.0.1 and 1.1.1, so b's event hook is not called for
  // them, while every begin and end hook reaches both modules. The event signals carry only the
  // event number.
  std::vector<std::string> const expected{"a:construct",
                                          "b:construct",
                                          "a:beginJob",
                                          "b:beginJob",
                                          "signal:postBeginJob",
                                          "signal:preBeginRun 1",
                                          "a:beginRun 1",
                                          "b:beginRun 1",
                                          "signal:postBeginRun 1",
                                          "a:beginSubRun 1.0",
                                          "b:beginSubRun 1.0",
                                          "signal:preProcessEvent 1",
                                          "a:event 1.0.1",
                                          "signal:postProcessEvent 1", // a fails: b skipped
                                          "signal:preProcessEvent 2",
                                          "a:event 1.0.2",
                                          "b:event 1.0.2",
                                          "signal:postProcessEvent 2",
                                          "a:endSubRun 1.0",
                                          "b:endSubRun 1.0",
                                          "a:beginSubRun 1.1",
                                          "b:beginSubRun 1.1",
                                          "signal:preProcessEvent 1",
                                          "a:event 1.1.1",
                                          "signal:postProcessEvent 1",
                                          "a:endSubRun 1.1",
                                          "b:endSubRun 1.1",
                                          "a:endRun 1",
                                          "b:endRun 1",
                                          "signal:preEndJob",
                                          "a:endJob",
                                          "b:endJob"};
  EXPECT_EQ(calls, expected);
}

// Of the six events, filter two passes 2, 4 and 6, and three passes 3 and 6. "!two" makes pNotTwo
// pass where two fails, and "-two" ignores two's decision. Each case appends its own trigger_paths
// and end_paths.
std::string const pathJob = R"(
    services: { TestRecorder: { WatchSignals: false } }
    source: { module_type: EmptyEvent maxEvents: 6 }
    physics: {
      filters: {
        two: { module_type: LifecycleRecorder Name: two PassEvery: 2 }
        three: { module_type: LifecycleRecorder Name: three PassEvery: 3 }
        after: { module_type: LifecycleRecorder Name: after }
      }
      analyzers: {
        any: { module_type: RecordingAnalyzer Name: any }
        onlyThree: { module_type: RecordingAnalyzer Name: onlyThree SelectEvents: [ pThree ] }
        twoOrThree: { module_type: RecordingAnalyzer Name: twoOrThree SelectEvents: [ pTwo, pThree ] }
        notTwo: { module_type: RecordingAnalyzer Name: notTwo SelectEvents: [ pNotTwo ] }
      }
      pTwo: [ two, after ]
      pThree: [ three, after ]
      pNotTwo: [ "!two" ]
      pIgnoreTwo: [ "-two", after ]
      e: [ any, onlyThree, twoOrThree, notTwo ]
    }
  )";

TEST(EventProcessor, FiltersStopTheirPathAndSelectEndPathModules) {
  struct Case {
    char const* triggerPaths;
    char const* prefix;
    std::vector<std::string> expected;
  };
  // With both filter paths, twoOrThree sees the union 2, 3, 4, 6 and onlyThree sees 3 and 6.
  // pNotTwo alone passes the odd events, where two failed.
  Case const cases[] = {
      // "after" sits on both paths but runs once for each event where either filter passed.
      {"[ pTwo, pThree ]",
       "after:event",
       {"after:event 1.0.2", "after:event 1.0.3", "after:event 1.0.4", "after:event 1.0.6"}},
      // Without SelectEvents an end-path module sees every event, whatever the filters decided.
      {"[ pTwo, pThree ]",
       "any:",
       {"any:analyze 1", "any:analyze 2", "any:analyze 3", "any:analyze 4", "any:analyze 5",
        "any:analyze 6"}},
      {"[ pTwo, pThree ]", "onlyThree:", {"onlyThree:analyze 3", "onlyThree:analyze 6"}},
      {"[ pTwo, pThree ]",
       "twoOrThree:",
       {"twoOrThree:analyze 2", "twoOrThree:analyze 3", "twoOrThree:analyze 4",
        "twoOrThree:analyze 6"}},
      {"[ pNotTwo ]", "notTwo:", {"notTwo:analyze 1", "notTwo:analyze 3", "notTwo:analyze 5"}},
      {"[ pIgnoreTwo ]",
       "any:",
       {"any:analyze 1", "any:analyze 2", "any:analyze 3", "any:analyze 4", "any:analyze 5",
        "any:analyze 6"}},
  };
  for (auto const& c : cases) {
    std::string const job =
        pathJob + "physics.trigger_paths: " + c.triggerPaths + "\nphysics.end_paths: [ e ]\n";
    std::string const prefix = c.prefix;
    // An analyzer may select only trigger paths of the job: drop the selections of the others.
    std::string adjusted = job;
    std::string const paths = c.triggerPaths;
    // For "[ pNotTwo ]", pThree is absent, so onlyThree and twoOrThree lose their selections and,
    // like any, see all six events; with both filter paths only notTwo's selection is erased.
    if (paths.find("pThree") == std::string::npos)
      adjusted += "physics.analyzers.onlyThree.SelectEvents: @erase\n"
                  "physics.analyzers.twoOrThree.SelectEvents: @erase\n";
    if (paths.find("pNotTwo") == std::string::npos)
      adjusted += "physics.analyzers.notTwo.SelectEvents: @erase\n";
    // Matching by prefix means "after:event" leaves out after's begin and end hooks.
    EXPECT_EQ(recordedCalls(adjusted, prefix), c.expected) << c.triggerPaths << " " << prefix;
  }
}

// Joins the category and message with "|" so a test can find both in one string. Returns empty
// when the job runs to completion; exceptions other than art::Exception pass through.
std::string failureOf(std::string const& document) {
  try {
    art::EventProcessor processor{fhicl::parse_document_string(document)};
    processor.runToCompletion();
  } catch (art::Exception const& error) {
    return error.category() + "|" + error.what();
  }
  return "";
}

TEST(EventProcessor, ConfigurationErrorsNameTheKey) {
  struct Case {
    char const* document;
    std::vector<char const*> mentions;
  };
  // Each case lists text its failure must contain, category first. The cases cover an unknown or
  // missing module_type, a module in the wrong kind of table, a path naming an undeclared label,
  // and an unknown source. They also cover a label used in two tables, an unknown service
  // (ServiceNotFound, not Configuration) and a SelectEvents naming no path.
  Case const cases[] = {
      {"source: { module_type: EmptyEvent maxEvents: 1 }"
       " physics: { producers: { p: { module_type: NoSuchModule } } t: [ p ] }",
       {"Configuration|", "physics.producers.p.module_type", "NoSuchModule"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 }"
       " physics: { producers: { p: { Mode: None } } t: [ p ] }",
       {"Configuration|", "physics.producers.p.module_type"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 }"
       " physics: { analyzers: { p: { module_type: Misbehaving Mode: None } } e: [ p ] }",
       {"Configuration|", "physics.analyzers.p", "of kind producer, expected analyzer"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 } physics: { t: [ ghost ] }",
       {"Configuration|", "physics.t", "ghost"}},
      {"source: { module_type: NoSuchSource }", {"Configuration|", "source.module_type"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 }"
       " physics: { producers: { p: { module_type: Misbehaving Mode: None } }"
       " analyzers: { p: { module_type: RecordingAnalyzer Name: p } } t: [ p ] }",
       {"Configuration|", "physics.analyzers.p", "also used in physics.producers"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 } services: { NoSuchService: {} }",
       {"ServiceNotFound|", "services.NoSuchService"}},
      {"source: { module_type: EmptyEvent maxEvents: 1 }"
       " physics: { analyzers: { a: { module_type: RecordingAnalyzer Name: a SelectEvents: [ x ] } "
       "}"
       " e: [ a ] }",
       {"Configuration|", "physics.analyzers.a.SelectEvents", "\"x\""}},
  };
  for (auto const& c : cases) {
    // A job that does not throw gives an empty failure, so every mention is reported missing.
    std::string const failure = failureOf(c.document);
    for (char const* mention : c.mentions)
      EXPECT_NE(failure.find(mention), std::string::npos) << c.document << "\n" << failure;
  }
}

} // namespace

namespace {

TEST(EventProcessor, PluginSourceDeliversStoredProductsAndOutputsWriteSelectedEvents) {
  // ListSource delivers its Events list once per file name, and maxEvents counts across files:
  // four events from a, then only 1.0.1 from b. The output opens once before the first run and
  // closes after endJob. It writes each subrun and run after the modules' end hooks for them. r
  // reads the source's product labelled list, whose value here is 100 times the event number.
  auto const calls = recordedCalls(R"(
    services: { TestRecorder: { WatchSignals: false } }
    source: {
      module_type: ListSource
      fileNames: [ a, b ]
      Events: [ [ 1, 0, 1 ], [ 1, 0, 2 ], [ 1, 1, 5 ], [ 2, 0, 1 ] ]
      maxEvents: 5
    }
    physics: {
      filters: { f: { module_type: LifecycleRecorder Name: f PassEvery: 5 } }
      analyzers: { r: { module_type: RecordingAnalyzer Name: r ReadLabel: list } }
      t: [ f ]
      e: [ out, r ]
    }
    outputs: { out: { module_type: RecordingOutput fileName: "x.root" SelectEvents: [ t ] } }
    )");
  // f passes event 5 only: out (SelectEvents: [ t ]) writes it alone; r (no SelectEvents)
  // analyzes every event.
  std::vector<std::string> const expected{
      "f:construct", "f:beginJob", "out:open x.root", "f:beginRun 1", "f:beginSubRun 1.0",
      "f:event 1.0.1", "r:analyze 1 value 100", "f:event 1.0.2", "r:analyze 2 value 200",
      "f:endSubRun 1.0", "out:writeSubRun 1.0", "f:beginSubRun 1.1", "f:event 1.1.5",
      "r:analyze 5 value 500", "out:write 5 products 1", "f:endSubRun 1.1", "out:writeSubRun 1.1",
      "f:endRun 1", "out:writeRun 1", "f:beginRun 2", "f:beginSubRun 2.0", "f:event 2.0.1",
      "r:analyze 1 value 100", "f:endSubRun 2.0", "out:writeSubRun 2.0", "f:endRun 2",
      "out:writeRun 2",
      // second input: the same list again, cut by maxEvents after its first event
      "f:beginRun 1", "f:beginSubRun 1.0", "f:event 1.0.1", "r:analyze 1 value 100",
      "f:endSubRun 1.0", "out:writeSubRun 1.0", "f:endRun 1", "out:writeRun 1", "f:endJob",
      "out:close"};
  EXPECT_EQ(calls, expected);
}

TEST(EventProcessor, AFailureStillHasTheOutputsWriteTheOpenSubRunAndRunOnceAndClose) {
  struct Case {
    std::string name;
    std::string failing; // the failing module's table
    std::vector<std::string> expected;
  };
  // Events run in the order 1.0.1, 1.1.2, 1.1.3; every case must throw from runToCompletion, and
  // then only what the outputs recorded is compared.
  std::vector<Case> const cases{
      // Event 1.1.2 fails after subrun 1.0 ended normally: subrun 1.1 and run 1 are written.
      {"event",
       "producers: { bad: { module_type: Misbehaving Mode: ThrowAtEvent Event: 2 } } t: [ bad ]",
       {"one:open a", "two:open b", "one:write 1 products 2", "two:write 1 products 2",
        "one:writeSubRun 1.0", "two:writeSubRun 1.0", "one:writeSubRun 1.1", "two:writeSubRun 1.1",
        "one:writeRun 1", "two:writeRun 1", "one:close", "two:close"}},
      // Output two fails writing subrun 1.0: one has written it already and does not again.
      {"output",
       "producers: { p: { module_type: NoOpProducer } } t: [ p ]",
       {"one:open a", "two:open b", "one:write 1 products 1", "two:write 1 products 1",
        "one:writeSubRun 1.0", "two:writeSubRun 1.0", "one:writeRun 1", "two:writeRun 1",
        "one:close", "two:close"}},
  };
  for (Case const& c : cases) {
    // Only the output case makes output two fail while writing a subrun; in the event case the
    // producer bad throws at event 2 instead.
    std::string const failingOutput = c.name == "output" ? "FailInWriteSubRun: true" : "";
    std::vector<std::string> calls;
    {
      // The processor lives only inside this block, and the recorder's calls are copied out before
      // it ends.
      art::EventProcessor processor{fhicl::parse_document_string(R"(
        services: { TestRecorder: { WatchSignals: false } }
        source: { module_type: ListSource fileNames: [ input ]
                  Events: [ [ 1, 0, 1 ], [ 1, 1, 2 ], [ 1, 1, 3 ] ] }
        physics: { )" + c.failing + R"( e: [ one, two ] }
        outputs: {
          one: { module_type: RecordingOutput fileName: a }
          two: { module_type: RecordingOutput fileName: b )" + failingOutput +
                                                                 R"( }
        })")};
      EXPECT_THROW(processor.runToCompletion(), art::Exception) << c.name;
      calls = art::ServiceHandle<arttest::Recorder>()->calls();
    }
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

TEST(EventProcessor, PluginSourceEndsTheInputAtItsSubRunLimit) {
  struct Case {
    int maxSubRuns;
    std::vector<std::string> expected;
  };
  // ListSource stops after maxSubRuns subruns, counted across runs, and still ends the run that
  // holds the last one. With 2 it stops after subrun 1.1 and endRun 1; with 3 it goes on through
  // subrun 2.0 of run 2. With 0 the modules see no run at all.
  std::vector<std::string> const run1 = {"f:beginRun 1", "f:beginSubRun 1.0", "f:event 1.0.1",
                                         "f:endSubRun 1.0"};
  std::vector<Case> cases{
      {0, {}},
      {1, run1},
      {2, run1},
      {3, run1},
  };
  // The limit-1 case ends run 1 right after subrun 1.0, while the later cases build on run1
  // without that endRun.
  cases[1].expected.push_back("f:endRun 1");
  for (char const* call : {"f:beginSubRun 1.1", "f:event 1.1.2", "f:endSubRun 1.1", "f:endRun 1"})
    cases[2].expected.push_back(call);
  // Copied only after cases[2] is complete, so limit 3 extends the limit-2 list with run 2.
  cases[3].expected = cases[2].expected;
  for (char const* call :
       {"f:beginRun 2", "f:beginSubRun 2.0", "f:event 2.0.3", "f:endSubRun 2.0", "f:endRun 2"})
    cases[3].expected.push_back(call);
  for (Case& c : cases) {
    // Added to every case, the 0 case included, which is left with construct, beginJob and endJob.
    c.expected.insert(c.expected.begin(), {"f:construct", "f:beginJob"});
    c.expected.push_back("f:endJob");
    auto const calls = recordedCalls(R"(
      services: { TestRecorder: { WatchSignals: false } }
      source: {
        module_type: ListSource
        fileNames: [ a ]
        Events: [ [ 1, 0, 1 ], [ 1, 1, 2 ], [ 2, 0, 3 ] ]
        maxSubRuns: )" + std::to_string(c.maxSubRuns) +
                                     R"(
      }
      physics: {
        filters: { f: { module_type: LifecycleRecorder Name: f } }
        t: [ f ]
      }
      )");
    EXPECT_EQ(calls, c.expected) << "maxSubRuns " << c.maxSubRuns;
  }
}

} // namespace
