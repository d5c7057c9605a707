#include "ui/shell/newest_only.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Of results posted from other threads, only the newest round's arrive, on
// the owner's thread; none once every round is dropped.
TEST(NewestOnly, OnlyTheNewestRoundsResultsArriveOnTheOwnersThread)
{
    QObject owner;
    NewestOnly newest(&owner);
    std::vector<int> arrived;
    const NewestOnly::Round old = newest.begin();
    const NewestOnly::Round latest = newest.begin();
    std::thread worker([&] {
        newest.post(old, [&] { arrived.push_back(1); });
        newest.post(latest, [&] {
            EXPECT_EQ(QThread::currentThread(), owner.thread());
            arrived.push_back(2);
        });
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !arrived.empty(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, std::vector<int>{2});
    newest.post(newest.current(), [&] { arrived.push_back(3); });
    newest.dropAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived, std::vector<int>{2});
}
