#pragma once

#include <memory>

class PagedReport;
struct RunComparison;

// The comparison of two runs as a report of the program (preview, print and
// PDF like the others): the two runs, then per value file the codes that
// appeared or disappeared, each changed amount with its old and new value
// and the difference, and the file's totals.
std::unique_ptr<PagedReport> buildComparisonReport(const RunComparison &comparison);
