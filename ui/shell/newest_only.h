#pragma once

#include <QObject>

#include <functional>

// Background work of which only the newest counts (a preview, a grid, the
// facts of a folder): each begin() starts a round, and a result posted for
// an older round is dropped when it arrives. Results are delivered on the
// owner's thread, and never once the owner is gone.
class NewestOnly {
public:
    using Round = unsigned;
    explicit NewestOnly(QObject* owner) : owner_(owner) {}

    // A new round: results of every earlier one will be dropped.
    Round begin() { return ++newest_; }
    // Drops every result still on its way.
    void dropAll() { ++newest_; }
    Round current() const { return newest_; }
    // From any thread: runs deliver on the owner's thread if round is then
    // still the newest.
    void post(Round round, std::function<void()> deliver) const
    {
        QMetaObject::invokeMethod(
            owner_,
            [this, round, deliver = std::move(deliver)] {
                if (round == newest_) deliver();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* owner_;
    Round newest_ = 0;  // read and written on the owner's thread only
};
