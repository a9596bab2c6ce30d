/*
 * Tests the thread that watches a port's line events and how its notifications reach handlers. The
 * fixture opens "COM1" on a pseudo-terminal, watching received characters, and routes deliveries
 * through a PlainDeliveryQueue that this thread runs with PumpUntil. posts counts deliveries
 * handed over, and shown collects errors passed to the queue for display. Record keeps each
 * handler call together with its thread, under a mutex, because handlers may run on the monitoring
 * thread. The tests cover event-to-mask mapping, which thread runs a handler under each sync
 * method, how closing and failing handlers end the watch, and when a queue level is announced
 * again.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hang_guard.h"
#include "port_test_support.h"
#include "serial/com_event_mask.h"
#include "serial/com_port.h"
#include "serial/com_thread.h"
#include "serial/delivery_queue.h"
#include "support/ports_directory.h"
#include "support/pty.h"

namespace vornalite::serial {
namespace {

using namespace std::chrono_literals;

// Each event maps to one bit and back again. kAllComEvents is the OR of the ten bits listed:
// 0x01FF plus 0x0400 gives 0x05FF.
TEST(EventMaskTest, EachEventHasItsDeviceBitAndUnknownBitsAreIgnored) {
  struct Case {
    TComEvents events;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {{}, 0x0000},
      {{TComEvent::evRxChar}, 0x0001},
      {{TComEvent::evTxEmpty}, 0x0004},
      {{TComEvent::evRxFlag}, 0x0002},
      {{TComEvent::evRing}, 0x0100},
      {{TComEvent::evBreak}, 0x0040},
      {{TComEvent::evCTS}, 0x0008},
      {{TComEvent::evDSR}, 0x0010},
      {{TComEvent::evError}, 0x0080},
      {{TComEvent::evRLSD}, 0x0020},
      {{TComEvent::evRx80Full}, 0x0400},
      {kAllComEvents, 0x05FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventMaskOf(c.events), c.mask) << c.events.bits();
    EXPECT_EQ(EventsOfMask(c.mask), c.events) << c.mask;
  }
  // 0x0200, 0x0800 and 0x8000 match no event, so they convert to the empty set.
  EXPECT_EQ(EventsOfMask(0x0200 | 0x0800 | 0x8000), TComEvents{});
}

// Makes the state of the watch visible.
class WatchedPort : public TComPort {
 public:
  using TCustomComPort::WatchingLineEvents;
};

// What the handlers saw, from whichever thread they ran on.
class Record {
 public:
  // The note and the caller's thread are stored together, so LastThread describes the same call as
  // the last note.
  void Note(std::string what) {
    const std::lock_guard lock(mutex_);
    notes_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Notes() const {
    const std::lock_guard lock(mutex_);
    return notes_;
  }
  std::size_t Count() const {
    const std::lock_guard lock(mutex_);
    return notes_.size();
  }
  std::thread::id LastThread() const {
    const std::lock_guard lock(mutex_);
    // An empty record yields a default id, which equals the id of no running thread.
    return threads_.empty() ? std::thread::id{} : threads_.back();
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    notes_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> notes_;
  std::vector<std::thread::id> threads_;
};

// A port on "COM1" (a pseudo-terminal) watching received characters, with a
// queue that this test thread runs as an event loop would.
class EventThreadTest : public ::testing::Test {
 protected:
  // The RxChar handler records the count it is given, so tests read the announced number from the
  // notes.
  EventThreadTest() {
    ports.Link("COM1", pty.slave_path());
    port.SetPort("COM1");
    port.SetEvents(TComEvents{TComEvent::evRxChar});
    port.SetDeliveries(queue);
    port.OnRxChar = [this](TCustomComPort&, std::int32_t count) {
      record.Note("RxChar " + std::to_string(count));
    };
  }

  // Runs the queue until done() holds; false after a generous limit.
  bool PumpUntil(const std::function<bool()>& done) {
    // Each pass runs whatever is queued, then checks done, then sleeps 1 ms; the 10 s limit turns
    // a hang into a false result.
    for (auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end;) {
      queue->RunPending();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  // Waits for the monitoring thread to hand over a delivery, running none.
  bool WaitForPosts(int count) {
    // Only posts is polled and the queue is never run, so the delivery stays pending for the test
    // to act on first.
    for (auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end;) {
      if (posts >= count) {
        return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  std::string ReadAll() {
    char buffer[64];
    // got is the number of bytes actually read, at most the 64 the buffer holds.
    const std::int32_t got = port.ReadData(buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(got));
  }

  // Incremented by the queue's announce callback once per Post; it is atomic because the
  // monitoring thread posts.
  std::atomic<int> posts = 0;
  std::vector<std::string> shown;  // errors that reached the display
  // Declared after posts, so the callbacks capture a member that already exists. The second
  // callback takes the exception a delivery failed with and keeps its message in shown.
  std::shared_ptr<PlainDeliveryQueue> queue =
      std::make_shared<PlainDeliveryQueue>([this] { ++posts; },
                                           [this](std::exception_ptr error) {
                                             try {
                                               std::rethrow_exception(error);
                                             } catch (const std::exception& e) {
                                               shown.emplace_back(e.what());
                                             }
                                           });
  Record record;
  test::PtyPair pty;
  test::PortsDirectory ports;
  // Declared last, so it is destroyed first and closes while the queue, pty and links it uses
  // still exist.
  WatchedPort port;
};

// ThreadSync and WindowSync run the handler on this test thread through the queue, while None runs
// it on the monitoring thread. The three bytes give one call with count 3.
TEST_F(EventThreadTest, AReceivedByteCallsOnRxCharWithTheCountOnTheThreadTheSyncMethodSelects) {
  struct Case {
    TSyncMethod method;
    bool on_owning_thread;
  };
  for (const Case c : {Case{TSyncMethod::smThreadSync, true}, Case{TSyncMethod::smWindowSync, true},
                       Case{TSyncMethod::smNone, false}}) {
    SCOPED_TRACE(static_cast<int>(c.method));
    port.SetSyncMethod(c.method);
    port.OpenPort();
    EXPECT_TRUE(port.WatchingLineEvents());
    pty.WriteMaster("abc");
    ASSERT_TRUE(PumpUntil([&] { return record.Count() == 1; }));
    EXPECT_EQ(record.Notes(), std::vector<std::string>{"RxChar 3"});
    EXPECT_EQ(record.LastThread() == std::this_thread::get_id(), c.on_owning_thread);
    EXPECT_EQ(ReadAll(), "abc");  // announced only: the bytes stayed in the device
    port.ClosePort();
    EXPECT_FALSE(port.WatchingLineEvents());
    record.Clear();
  }
}

// The delivery for "x" is posted, but the test reads the byte before running it. The delivery then
// finds nothing waiting and calls no handler, though it still counts as one job.
TEST_F(EventThreadTest, AWakeUpWhoseBytesWereReadMeanwhileCallsNothing) {
  port.OpenPort();
  pty.WriteMaster("x");
  ASSERT_TRUE(WaitForPosts(1));
  EXPECT_EQ(ReadAll(), "x");
  EXPECT_EQ(queue->RunPending(), 1u);
  EXPECT_EQ(record.Count(), 0u);
}

// With no events the port opens without a watch. Bytes still arrive, as PendingInputCount shows,
// but nothing is posted.
TEST_F(EventThreadTest, EmptyEventsStartNoWatch) {
  port.SetEvents({});
  port.OpenPort();
  EXPECT_FALSE(port.WatchingLineEvents());
  pty.WriteMaster("x");
  ASSERT_TRUE(PumpUntil([&] { return port.PendingInputCount() == 1; }));
  port.ClosePort();
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(record.Count(), 0u);
}

// The delivery is left pending before ClosePort. The close runs it between BeforeClose and
// AfterClose and leaves the queue empty; the guard fails the test if the close hangs on that job.
TEST_F(EventThreadTest, ClosingRunsAPendingDeliveryFirstThenEndsTheWatch) {
  port.OnBeforeClose = [this](TCustomComPort&) { record.Note("BeforeClose"); };
  port.OnAfterClose = [this](TCustomComPort&) { record.Note("AfterClose"); };
  for (TSyncMethod method : {TSyncMethod::smThreadSync, TSyncMethod::smWindowSync}) {
    SCOPED_TRACE(static_cast<int>(method));
    const HangGuard guard("closing with a delivery pending");
    posts = 0;
    port.SetSyncMethod(method);
    port.OpenPort();
    pty.WriteMaster("xy");
    ASSERT_TRUE(WaitForPosts(1));
    port.ClosePort();
    EXPECT_EQ(record.Notes(), (std::vector<std::string>{"BeforeClose", "RxChar 2", "AfterClose"}));
    EXPECT_EQ(queue->PendingCount(), 0u);
    EXPECT_FALSE(port.WatchingLineEvents());
    record.Clear();
  }
}

// Under ThreadSync and None, a throwing handler ends the watch without its error reaching shown,
// and the port stays connected.
TEST_F(EventThreadTest, AFailedDeliveryEndsTheWatchQuietlyAndThePortStaysUsable) {
  port.OnRxChar = [this](TCustomComPort&, std::int32_t) {
    record.Note("RxChar");
    throw std::runtime_error("handler failed");
  };
  for (TSyncMethod method : {TSyncMethod::smThreadSync, TSyncMethod::smNone}) {
    SCOPED_TRACE(static_cast<int>(method));
    port.SetSyncMethod(method);
    port.OpenPort();
    pty.WriteMaster("a");
    ASSERT_TRUE(PumpUntil([&] { return !port.WatchingLineEvents(); }));
    EXPECT_EQ(record.Count(), 1u);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(port.Connected());

    // The watch is over: more bytes announce nothing, and none were dropped.
    pty.WriteMaster("b");
    // The second byte waits beside the first because neither was read; the extra RunPending shows
    // that no delivery was queued for it.
    ASSERT_TRUE(PumpUntil([&] { return port.PendingInputCount() == 2; }));
    queue->RunPending();
    EXPECT_EQ(record.Count(), 1u);
    EXPECT_EQ(ReadAll(), "ab");
    EXPECT_EQ(port.WriteData("ok", 2), 2);
    EXPECT_EQ(pty.ReadMaster(2, 5s), "ok");

    port.ClosePort();
    port.OpenPort();  // a new open watches again
    EXPECT_TRUE(port.WatchingLineEvents());
    port.ClosePort();
    record.Clear();
  }
}

// Under WindowSync the exception goes to the queue's error callback and the watch continues, so
// the next two bytes are announced with count 2.
TEST_F(EventThreadTest, WithWindowSyncAFailedStepIsShownAndTheWatchGoesOn) {
  port.SetSyncMethod(TSyncMethod::smWindowSync);
  port.OnRxChar = [this](TCustomComPort&, std::int32_t count) {
    record.Note("RxChar " + std::to_string(count));
    if (record.Count() == 1) {
      throw std::runtime_error("first one failed");
    }
  };
  port.OpenPort();
  pty.WriteMaster("a");
  ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1; }));
  EXPECT_EQ(shown.front(), "first one failed");
  // The byte the failing call announced is still in the device.
  EXPECT_EQ(ReadAll(), "a");

  pty.WriteMaster("bc");
  ASSERT_TRUE(PumpUntil([&] { return record.Count() == 2; }));
  EXPECT_EQ(record.Notes(), (std::vector<std::string>{"RxChar 1", "RxChar 2"}));
  EXPECT_TRUE(port.WatchingLineEvents());
}

// Every notification slot that the watch can call, recorded by name.
void RecordLineEvents(TCustomComPort& port, Record& record) {
  // note builds handlers for plain notifications; signal builds handlers for those that carry a
  // line's on or off state.
  const auto note = [&record](const char* name) {
    return [&record, name](TCustomComPort&) { record.Note(name); };
  };
  const auto signal = [&record](const char* name) {
    return [&record, name](TCustomComPort&, bool on) {
      record.Note(std::string(name) + (on ? " on" : " off"));
    };
  };
  port.OnError = [&record](TCustomComPort&, TComErrors errors) {
    record.Note("Error " + std::to_string(errors.bits()));
  };
  port.OnRxChar = [&record](TCustomComPort&, std::int32_t count) {
    record.Note("RxChar " + std::to_string(count));
  };
  port.OnTxEmpty = note("TxEmpty");
  port.OnBreak = note("Break");
  port.OnRing = note("Ring");
  port.OnCTSChange = signal("CTS");
  port.OnDSRChange = signal("DSR");
  port.OnRxFlag = note("RxFlag");
  port.OnRLSDChange = signal("RLSD");
  port.OnRx80Full = note("Rx80Full");
}

// With no watch running, the steps are called directly on this thread with every event. The
// expected notes fix their order, which is not the order of the mask bits.
TEST_F(EventThreadTest, TheRoutineRunsOneStepPerEventInItsOrderAndSkipsWhatHasNothingToReport) {
  port.SetEvents({});
  port.OpenPort();
  RecordLineEvents(port, record);
  pty.WriteMaster("xy");
  ASSERT_TRUE(PumpUntil([&] { return port.PendingInputCount() == 2; }));

  // No line error happened, so the error step reports nothing; a device
  // without modem lines reports them off.
  TComThread::DeliverEvents(port, kAllComEvents, /*stop_when_closed=*/false);
  EXPECT_EQ(record.Notes(),
            (std::vector<std::string>{"RxChar 2", "TxEmpty", "Break", "Ring", "CTS off", "DSR off",
                                      "RxFlag", "RLSD off", "Rx80Full"}));
}

// The port watches every event, yet a one-byte write yields only TxEmpty: under WindowSync only
// the step of the event that happened runs.
TEST_F(EventThreadTest, WithWindowSyncOnlyTheStepOfTheEventThatHappenedRuns) {
  port.SetSyncMethod(TSyncMethod::smWindowSync);
  port.SetEvents(kAllComEvents);
  port.OpenPort();
  RecordLineEvents(port, record);
  EXPECT_EQ(port.WriteData("z", 1), 1);
  ASSERT_TRUE(PumpUntil([&] { return record.Count() >= 1; }));
  EXPECT_EQ(record.Notes(), std::vector<std::string>{"TxEmpty"});
}

// RxChar closes its own port from inside its delivery. The close must not wait for the delivery
// that is running it, and only RxChar is recorded.
TEST_F(EventThreadTest, AHandlerThatClosesThePortDoesNotHoldTheClose) {
  const HangGuard guard("a handler closing its own port");
  port.SetEvents(TComEvents{TComEvent::evRxChar, TComEvent::evTxEmpty});
  port.OnRxChar = [this](TCustomComPort& sender, std::int32_t) {
    record.Note("RxChar");
    sender.ClosePort();
  };
  port.OnTxEmpty = [this](TCustomComPort&) { record.Note("TxEmpty"); };
  port.OpenPort();
  pty.WriteMaster("x");
  ASSERT_TRUE(PumpUntil([&] { return !port.Connected(); }));
  EXPECT_FALSE(port.WatchingLineEvents());
  EXPECT_EQ(record.Notes(), std::vector<std::string>{"RxChar"});
  port.OpenPort();  // and the port opens again
  EXPECT_TRUE(port.WatchingLineEvents());

  // The same handler run by a close (its delivery was pending) changes nothing.
  port.OnBeforeClose = [this](TCustomComPort&) { record.Note("BeforeClose"); };
  port.OnAfterClose = [this](TCustomComPort&) { record.Note("AfterClose"); };
  record.Clear();
  posts = 0;
  pty.WriteMaster("y");
  // The delivery is pending when ClosePort runs it. The handler's own ClosePort inside it adds no
  // second close sequence.
  ASSERT_TRUE(WaitForPosts(1));
  port.ClosePort();
  EXPECT_EQ(record.Notes(), (std::vector<std::string>{"BeforeClose", "RxChar", "AfterClose"}));
}

// Waits (on the calling thread) until the port holds count bytes.
bool WaitForInput(const TCustomComPort& port, std::int32_t count) {
  // Polls for 10 s like the fixture's helpers, but never runs the queue, because it is called from
  // inside a handler.
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    if (port.PendingInputCount() == count) {
      return true;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST_F(EventThreadTest, BytesArrivingWhileAHandlerReadsAreAnnouncedToo) {
  // Each handler call reads some of what waits and has the far end send more
  // before it returns, so that the next look finds the queue no fuller than
  // the last announcement left it, or even emptier.
  struct Step {
    std::int32_t take;
    const char* then_sent;
  };
  // Worked trace: "hello" is announced as 5. Reading 5 while "abc" arrives leaves 3, announced as
  // 3. Reading 0 while "12345" arrives gives 8. Reading 5 while "xyzuv" arrives keeps the level at
  // 8, which is still announced. The last step reads all 8 and sends nothing.
  const Step steps[] = {
      {5, "abc"},    // read all, new bytes: fewer wait than were announced
      {0, "12345"},  // read nothing, more arrive
      {5, "xyzuv"},  // read as many as arrive: the level stays where it was
      {8, ""},
  };
  std::size_t step = 0;
  port.OnRxChar = [&](TCustomComPort& sender, std::int32_t count) {
    record.Note("RxChar " + std::to_string(count));
    // An ASSERT inside the lambda only returns from it; this one stops the handler from indexing
    // past the last step.
    ASSERT_LT(step, std::size(steps));
    const Step& s = steps[step++];
    char buffer[16];
    ASSERT_EQ(sender.ReadData(buffer, s.take), s.take);
    pty.WriteMaster(s.then_sent);
    // The handler waits until the device holds count, minus what was read, plus what was sent, so
    // the new bytes are in place before it returns.
    ASSERT_TRUE(WaitForInput(
        sender, count - s.take + static_cast<std::int32_t>(std::string_view(s.then_sent).size())));
  };
  port.OpenPort();
  pty.WriteMaster("hello");
  ASSERT_TRUE(PumpUntil([&] { return record.Count() == std::size(steps); }))
      << ::testing::PrintToString(record.Notes());
  EXPECT_EQ(record.Notes(),
            (std::vector<std::string>{"RxChar 5", "RxChar 3", "RxChar 8", "RxChar 8"}));
}

TEST_F(EventThreadTest, AQueueReadBelowTheMarkAndFilledAgainIsAnnouncedAgain) {
  port.SetEvents(TComEvents{TComEvent::evRx80Full});
  // Worked trace: 85 bytes cross the mark and are announced once. The handler reads 50, which
  // leaves 35, below the mark. Fifty more bytes bring the level back to 85, above the mark, and
  // this must be announced a second time.
  port.Buffer().SetInputSize(100);  // the mark is at 80 bytes
  int calls = 0;
  port.OnRx80Full = [&](TCustomComPort& sender) {
    record.Note("Rx80Full");
    if (++calls == 1) {
      char buffer[50];
      ASSERT_EQ(sender.ReadData(buffer, 50), 50);
      pty.WriteMaster(std::string(50, 'b'));
      ASSERT_TRUE(WaitForInput(sender, 85));
    }
  };
  port.OpenPort();
  pty.WriteMaster(std::string(85, 'a'));
  ASSERT_TRUE(PumpUntil([&] { return record.Count() == 2; }))
      << ::testing::PrintToString(record.Notes());
}

// With XON/XOFF output control and a 50 ms total write timeout, a write held back by the far end
// sends nothing, and no TxEmpty may follow it.
TEST_F(EventThreadTest, AWriteThatSentNothingAnnouncesNoEmptyOutput) {
  port.SetEvents(TComEvents{TComEvent::evRxChar, TComEvent::evTxEmpty});
  port.FlowControl().SetXonXoffOut(true);
  port.Timeouts().SetWriteTotalMultiplier(0);
  port.Timeouts().SetWriteTotalConstant(50);
  port.OnTxEmpty = [this](TCustomComPort&) { record.Note("TxEmpty"); };
  port.OpenPort();

  const auto seen = [this](const std::string& note) {
    const std::vector<std::string> notes = record.Notes();
    return std::find(notes.begin(), notes.end(), note) != notes.end();
  };

  // The far end stops the output; the byte after its XOFF shows it was seen.
  pty.WriteMaster(
      "\x13"
      "a");
  ASSERT_TRUE(PumpUntil([&] { return seen("RxChar 1"); }));
  // The stopped write times out with 0 bytes sent.
  EXPECT_EQ(port.WriteData("x", 1), 0);

  // It lets it go again. The look that finds the new byte comes after that
  // write ended, so anything the write announced has come by then.
  pty.WriteMaster(
      "\x11"
      "b");
  ASSERT_TRUE(PumpUntil([&] { return seen("RxChar 2"); }));
  const std::size_t before = record.Count();
  EXPECT_EQ(port.WriteData("y", 1), 1);
  ASSERT_TRUE(PumpUntil([&] { return record.Count() > before; }));
  // Only the second write's TxEmpty appears; the stopped write announced nothing.
  EXPECT_EQ(record.Notes(), (std::vector<std::string>{"RxChar 1", "RxChar 2", "TxEmpty"}));
  EXPECT_EQ(pty.ReadMaster(1, 5s), "y");
}

// Closing from the handler must work under all three sync methods, including None, where the
// handler runs on the monitoring thread. Connected is already false when the nested ClosePort
// returns.
TEST_F(EventThreadTest, AHandlerClosingItsPortEndsTheWatchUnderEverySyncMethod) {
  const HangGuard guard("a handler closing its own port");
  port.OnRxChar = [this](TCustomComPort& sender, std::int32_t) {
    record.Note("RxChar");
    sender.ClosePort();
    record.Note(sender.Connected() ? "still open" : "closed");
  };
  for (TSyncMethod method :
       {TSyncMethod::smNone, TSyncMethod::smThreadSync, TSyncMethod::smWindowSync}) {
    SCOPED_TRACE(static_cast<int>(method));
    port.SetSyncMethod(method);
    port.OpenPort();
    pty.WriteMaster("x");
    ASSERT_TRUE(PumpUntil([&] { return !port.Connected() && record.Count() == 2; }));
    EXPECT_EQ(record.Notes(), (std::vector<std::string>{"RxChar", "closed"}));
    EXPECT_FALSE(port.WatchingLineEvents());
    EXPECT_TRUE(IsFree("COM1"));

    // The port opens again and is watched as before. (While it is open, a
    // handler on the monitoring thread may change it: only Connected may be
    // asked meanwhile.)
    record.Clear();
    port.OpenPort();
    pty.WriteMaster("y");
    // After reopening, the watch announces again and the round ends the same way.
    ASSERT_TRUE(PumpUntil([&] { return !port.Connected() && record.Count() == 2; }));
    record.Clear();
  }
}

}  // namespace
}  // namespace vornalite::serial
