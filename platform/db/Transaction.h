#pragma once

namespace db {

class Connection;

// Writes made while it lives are committed together by commit(); leaving the scope without
// commit rolls them all back.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

} // namespace db
