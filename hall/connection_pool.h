// A fixed set of database connections shared by the HTTP threads: a thread borrows one for a
// statement or two and gives it back.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Shares ready-made connections among threads. The pool owns them in all_ for its whole life,
// while free_ lists the idle ones as plain pointers. Borrow sleeps until free_ has an entry and
// wraps it in a Lease, whose destructor returns the pointer and wakes one sleeper.
template <typename Connection>
class ConnectionPool {
 public:
  // Takes no lock, so every Add must come before threads start to borrow.
  void Add(std::unique_ptr<Connection> connection) {
    all_.push_back(std::move(connection));
    free_.push_back(all_.back().get());
  }
  bool Empty() const { return all_.empty(); }

  class Lease {
   public:
    Lease(ConnectionPool* pool, Connection* connection) : pool_(pool), connection_(connection) {}
    ~Lease() { pool_->GiveBack(connection_); }
    // A copied lease would give the same connection back twice.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() const { return connection_; }
    Connection& operator*() const { return *connection_; }

   private:
    ConnectionPool* pool_;
    Connection* connection_;
  };

  Lease Borrow() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    Connection* connection = free_.back();
    free_.pop_back();
    return Lease(this, connection);
  }

 private:
  void GiveBack(Connection* connection) {
    {
      const std::lock_guard lock(mutex_);
      free_.push_back(connection);
    }
    freed_.notify_one();
  }

  std::vector<std::unique_ptr<Connection>> all_;
  std::vector<Connection*> free_;
  std::mutex mutex_;
  std::condition_variable freed_;
};
