#pragma once
// One engine under measurement. The harness calls the steps in this order:
// Create, BulkInsert, LookUp, Scan, WriteBlobs, ReadBlobs, then
// SingleCommits (flushed, then not), CreateReportData, DonationReport,
// DonorLookUps, CreateDonorRegister, SearchDonors (the report and the
// search each run again after SetCacheBytes, for the reference rows),
// PrepareDonationLines,
// InsertDonationLines, UpdateDonationLines, StoreDonations, SaveDonations,
// then Close. Each step does all its work before it returns, so the harness
// can time it from outside; the Create, Prepare and Store steps are not
// timed.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/compare/Workload.h"

class BenchEngine {
 public:
  virtual ~BenchEngine() = default;

  virtual std::string Name() const = 0;
  // The settings that decide durability, locking and caching, one per line.
  virtual std::vector<std::string> Settings() const = 0;
  // The most bytes this side keeps pages and rows of a statement in memory
  // before it reads pages again from the file or spills to temporary files.
  virtual int64_t CacheBytes() const = 0;
  // Gives the page cache room for `bytes` from now on, for the reference rows
  // (SQLite); ours keeps what CacheBytes() says.
  virtual void SetCacheBytes(int64_t bytes) = 0;

  // A new database in the folder with the tables "Donation" and "Ledger"
  // (the ten-field row, a unique index on ID and an index on Donor) and
  // "Picture" (ID and a BLOB), opened by one single-user connection.
  virtual void Create(const std::string& folder) = 0;
  // Rows 1..rows into "Donation" in one transaction, committed with a flush.
  virtual void BulkInsert(int64_t rows) = 0;
  // Each ID found through the unique index, every field read.
  virtual Checksum LookUp(const std::vector<int32_t>& ids) = 0;
  // Every row of "Donation" in storage order, every field read.
  virtual Checksum Scan() = 0;
  // `count` values of FillBlob into "Picture" in one transaction, committed with a flush.
  virtual void WriteBlobs(int64_t count, int32_t bytes) = 0;
  // Every value read back whole and compared with FillBlob; a difference raises.
  virtual Checksum ReadBlobs(int64_t count, int32_t bytes) = 0;
  // Reconnects multi-user on the first call; then rows first_id.. into
  // "Ledger", each committed on its own, flushed or not.
  virtual void SingleCommits(int32_t first_id, int64_t count, bool flushed) = 0;

  // ---- The SQL work, multi-user like the programs: ours through the query
  // component, SQLite through its SQL.
  // "customer" (unique index on cust_no) and "donate" (indexes on bill_date
  // and cust_no) filled with MakeCustomer and MakeLine in one transaction
  // committed with a flush.
  virtual void CreateReportData(int64_t donors, int64_t lines) = 0;
  // The donation report: the lines dated first_day..last_day whose donor is
  // in the register, with the donor's name and birthday, in bill_date order;
  // every field of every row read.
  virtual Checksum DonationReport(int32_t first_day, int32_t last_day) = 0;
  // "select * from customer where cust_no = :mcust_no" for each number,
  // prepared and run anew each time as a window does; every field read.
  virtual Checksum DonorLookUps(const std::vector<std::string>& numbers) = 0;
  // The donor register "customer" of the program (ProgramStatements.h) in
  // place of the report's, donors 1..count (MakeRegisterDonor) stored in one
  // flushed transaction.
  virtual void CreateDonorRegister(int64_t donors) = 0;
  // The register's search by part of a name, its statement as the window
  // runs it (ours a copy of the rows found, not a live result), every field
  // of every row read.
  virtual Checksum SearchDonors(const std::string& part) = 0;
  // A table "donate" of the donation window's line columns (bill_id an
  // autoincrement key from 1), empty: ours in a new database of its own.
  virtual void PrepareDonationLines(const std::string& folder) = 0;
  // Lines 1..count inserted through the window's INSERT text with its 23
  // parameters, one statement per line, in one transaction committed with
  // a flush.
  virtual void InsertDonationLines(int64_t count) = 0;
  // The window's UPDATE text once per bill_id (an indexed look-up), each
  // line given MakeLine(bill_id + offset); the rows changed and their new
  // totals.
  virtual Checksum UpdateDonationLines(const std::vector<int32_t>& bill_ids, int32_t offset) = 0;
  // Beside the lines: the window's donations "g_donate_2" holding
  // MakeDonationHeader(1..count) and its purposes "m_donate", an index on
  // the lines' bill_no, all in one flushed transaction.
  virtual void StoreDonations(int64_t count) = 0;
  // `count` new donations of kLinesPerSavedDonation lines each, as the
  // window saves one: the numbering reads the highest number of the series,
  // the header is inserted and committed with a flush, the list of the series
  // is read again (its row count and the saved row); then for each line its
  // purpose is read, the line inserted and committed with a flush, and the
  // donation's lines read again. Donation `stored` + k + 1 gets the header
  // MakeDonationHeader of that number and lines MakeLine(5k + 1..).
  virtual Checksum SaveDonations(int64_t stored, int64_t count) = 0;
  virtual void Close() = 0;
};
