#pragma once

// At most one piece of work over the list runs at a time: a batch run or
// the restore of the originals. The main window keeps one gate for both;
// each holds it for as long as its call lasts, which after "Annuler" is
// until the conversions under way have ended.
class TRunGate {
public:
    TRunGate() = default;
    TRunGate(const TRunGate&) = delete;
    TRunGate& operator=(const TRunGate&) = delete;

    // From the start of a run (or restore) until its call returns.
    bool UnderWay() const { return underWay_; }

    // The box that says a new run must wait for the one ending, shown when
    // one is under way; false then, true when none is.
    bool NoneUnderWay() const;

    // The gate held for as long as this lives.
    class Hold {
    public:
        explicit Hold(TRunGate& gate) : gate_(gate) { gate_.underWay_ = true; }
        ~Hold() { gate_.underWay_ = false; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TRunGate& gate_;
    };

private:
    bool underWay_ = false;
};
