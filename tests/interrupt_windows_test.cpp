// Ctrl+C on Windows: a console control event, or SIGINT raised in the program
// (the setup page passes a Ctrl+C on that way), requests a quit instead of
// ending the program. The flag stays set once set, so each case runs in a
// process of its own (CTest runs every case alone).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/session.h"

namespace {

bool quitWithin(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!quitRequested() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return quitRequested();
}

TEST(InterruptHandler, CtrlCOnTheConsoleRequestsAQuit) {
    if (quitRequested()) GTEST_SKIP() << "a quit was requested before: run this case alone";
    // A console of the test's own, so that the event reaches no other program.
    FreeConsole();
    ASSERT_NE(0, AllocConsole());
    installInterruptHandler();
    ASSERT_NE(0, GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    EXPECT_TRUE(quitWithin(std::chrono::seconds(5)));
    FreeConsole();
}

TEST(InterruptHandler, RaisedSigintRequestsAQuit) {
    if (quitRequested()) GTEST_SKIP() << "a quit was requested before: run this case alone";
    installInterruptHandler();
    std::raise(SIGINT);
    EXPECT_TRUE(quitRequested());
}

}  // namespace
