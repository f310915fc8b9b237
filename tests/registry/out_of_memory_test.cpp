// Every call the registry library exports survives running out of memory:
// the n-th allocation inside it fails, for every n until the call makes no
// more, and the call answers with an error code (ERROR_OUTOFMEMORY for the
// five calls) instead of letting std::bad_alloc out; the stored values are
// as they were and the next call works (tests/support/failing_allocation.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/registry/registry_calls.h"
#include "platform/registry/registry_host.h"
#include "tests/settings/standin_fixture.h"
#include "tests/support/failing_allocation.h"

namespace {

using namespace standin_test;

constexpr const char kKey[] = "Software\\Host\\Plugins\\Quillet";

void TakeFailures() {
    QuilletRegistryFailure stale;
    QuilletRegistryTakeFailure(kQuilletRegistryRead, &stale);
    QuilletRegistryTakeFailure(kQuilletRegistryCommit, &stale);
}

class RegistryOutOfMemory : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        ASSERT_EQ(Store(kKey, "Kind", REG_SZ, TextBytes("kept")), ERROR_SUCCESS);
        ASSERT_EQ(Open(HKEY_CURRENT_USER, kKey, &key_.key, KEY_READ | KEY_WRITE), ERROR_SUCCESS);
    }
    void TearDown() override {
        QuilletRegistryAbortBatch();
        TakeFailures();
        StandinTest::TearDown();
    }

    // Each allocation of `call` fails in turn: then `failed(result)` must
    // hold and the stored value must still read back; `after` runs after
    // every run. Gives how many allocations the call makes.
    int EachAllocationFails(const std::function<long()> &call,
                            const std::function<bool(long)> &failed,
                            const std::function<void()> &after = [] {}) {
        long result = 0;
        return quillet::testing::EachAllocationFails([&] { result = call(); },
                                                     [&](bool allocationFailed) {
            if (allocationFailed) {
                EXPECT_TRUE(failed(result)) << "result " << result;
                EXPECT_EQ(Query(key_.key, "Kind").data, TextBytes("kept"));
            }
            after();
        });
    }

    OpenKey key_;
};

bool OutOfMemory(long status) { return status == ERROR_OUTOFMEMORY; }

TEST_F(RegistryOutOfMemory, TheFiveCallsAnswerOutOfMemory) {
    HKEY opened = nullptr;
    const auto closeOpened = [&] {
        if (opened != nullptr) RegCloseKey(opened);
        opened = nullptr;
    };
    EXPECT_GT(EachAllocationFails(
                  [&] { return RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &opened); },
                  OutOfMemory, closeOpened),
              0);
    EXPECT_GT(EachAllocationFails(
                  [&] {
                      return RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Host\\Other", 0,
                                             nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &opened,
                                             nullptr);
                  },
                  OutOfMemory, closeOpened),
              0);
    EXPECT_GT(EachAllocationFails(
                  [&] {
                      DWORD type = 0;
                      BYTE data[16];
                      DWORD size = sizeof data;
                      return RegQueryValueExA(key_.key, "Kind", nullptr, &type, data, &size);
                  },
                  OutOfMemory),
              0);
    const Bytes other = TextBytes("other");
    EXPECT_GT(EachAllocationFails(
                  [&] {
                      return RegSetValueExA(key_.key, "Other", 0, REG_SZ, other.data(),
                                            static_cast<DWORD>(other.size()));
                  },
                  OutOfMemory),
              0);
    EXPECT_EQ(Query(key_.key, "Other").data, other);
    HKEY toClose = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, kKey, &toClose), ERROR_SUCCESS);
    EXPECT_EQ(EachAllocationFails([&] { return RegCloseKey(toClose); }, OutOfMemory), 0);
}

// A batch whose start or commit runs out of memory loses no stored value,
// and a commit that did not get through says so.
TEST_F(RegistryOutOfMemory, ABatchSurvivesIt) {
    const Bytes changed = TextBytes("changed");
    EXPECT_GT(EachAllocationFails(
                  [&] {
                      QuilletRegistryBeginBatch();
                      const long set = RegSetValueExA(key_.key, "Batch", 0, REG_SZ,
                                                      changed.data(),
                                                      static_cast<DWORD>(changed.size()));
                      const int committed = QuilletRegistryCommitBatch();
                      return set == ERROR_SUCCESS ? committed : 0;
                  },
                  [](long committed) { return committed == 0; },
                  [] {
                      QuilletRegistryAbortBatch();
                      TakeFailures();
                  }),
              0);
    EXPECT_EQ(Query(key_.key, "Batch").data, changed);
}

TEST_F(RegistryOutOfMemory, TheFailureIsRecordedAndTheHivesPlaceStillTold) {
    TakeFailures();
    BYTE data[16];
    DWORD size = sizeof data;
    quillet::testing::FailAllocationAfter(0);
    const LONG status = RegQueryValueExA(key_.key, "Kind", nullptr, nullptr, data, &size);
    EXPECT_TRUE(quillet::testing::TakeAllocationFailure());
    EXPECT_EQ(status, ERROR_OUTOFMEMORY);
    QuilletRegistryFailure failure{};
    ASSERT_EQ(QuilletRegistryTakeFailure(kQuilletRegistryRead, &failure), 1);
    EXPECT_EQ(failure.error, ENOMEM);
    EXPECT_EQ(failure.path, hive_);

    char location[4096] = {};
    EachAllocationFails(
        [&] { return static_cast<long>(QuilletRegistryLocation(location, sizeof location)); },
        [](long found) { return found == 0; });
    EXPECT_EQ(location, hive_);
}

}  // namespace
