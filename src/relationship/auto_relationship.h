#pragma once

class QString;
class RelationshipTable;
class SiopsCatalogue;

// The automatic relationship: every row without a code gets the first
// catalogue line, in CODIGO order, that is not a grouping line ("N") and
// whose CODIGO begins with the longest of nine prefixes of the row's local
// code without dots: the whole code, then one character less per attempt;
// once the cut reaches the whole code the prefix is empty. Rows holding a
// code are left alone. Title lines are not excluded.
//
// A prefix that does not choose among the assignable lines (the empty one,
// or a leading part that every one of several lines begins with, such as
// the category digit of a catalogue of one category) would make the first
// line of the whole catalogue the proposal whatever the account is: a row
// that reaches such a prefix is left without code.
//
// The codes given are proposals (RelationshipTable::proposeCode) that name
// the prefix that found them; a proposal is weak (isWeakMatch) when that
// prefix cut a significant digit of the local code. Returns the number of
// rows that got a code.
//
// Each attempt is two binary searches over the catalogue ordered by CODIGO
// (the lines beginning with a prefix are contiguous there), so a run is
// O(rows x log lines) rather than a refilter of the catalogue per attempt.
int autoRelate(RelationshipTable &table, const SiopsCatalogue &catalogue);

// True when the code does not begin with the local code without dots less
// its trailing zeros (1.1.12.02.00.00 -> 111202): the line belongs to a
// sibling or a cousin of the local account, not to the account itself.
bool isWeakMatch(const QString &localCode, const QString &code);
