#pragma once

// At most one piece of work over the list runs at a time: a batch run or
// the restore of the originals. Held for as long as its call lasts, which
// after "Annuler" is until the conversions under way have ended.
class TRunInProgress {
public:
    TRunInProgress();
    ~TRunInProgress();
    TRunInProgress(const TRunInProgress&) = delete;
    TRunInProgress& operator=(const TRunInProgress&) = delete;
};

// From the start of a run (or restore) until its call returns.
bool BatchRunInProgress();

// The box that says a new run must wait for the one ending, shown when one
// is under way; false then, true when none is.
bool NoRunInProgress();
