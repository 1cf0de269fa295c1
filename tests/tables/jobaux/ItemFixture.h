/*
 * Puts rows for items, assembly members, vendors, job budget lines and purchase-order lines
 * straight into their tables, so a test can build just the data it needs. Most helpers open the
 * table, clear its record buffer, fill the fields, add the row, check the error code and close
 * again. The buffers are shared globals, so each helper leaves its row's values in them and
 * overwrites what was there before. An ASSERT that fails returns from the helper alone; the
 * calling test goes on.
 */
#pragma once
// Items, bills of materials, vendors and a job whose budget lines need them.
#include <string>

#include "Fixture.h"

namespace jobaux_test {

class ItemTest : public CompanyTest {
 protected:
  static void addItem(const std::string& id, const std::string& description, const char* type = "S", double cost = 0,
                      const char* unit = "EA") {
    Relate_INMASTER.Open();
    db::CLEAR(INMASTER);
    INM.ItemID = id;
    INM.Description = description;
    INM.ItemType = type;
    INM.Cost = rt::Decimal::fromDouble(cost, 15);
    INM.StockingUnit = unit;
    db::ADD(INMASTER);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_INMASTER.Close();
  }
  static void addMember(const std::string& assembly, const std::string& member, double quantity, const char* unit = "EA") {
    Relate_INASMBLY.Open();
    db::CLEAR(INASMBLY);
    INA.AssemblyID = assembly;
    INA.ComponentID = member;
    INA.Quantity = quantity;
    INA.Unit = unit;
    db::ADD(INASMBLY);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_INASMBLY.Close();
  }
  static void addVendor(std::uint32_t id, const std::string& name, const char* terms = "Net 30") {
    Relate_APVENDOR.Open();
    db::CLEAR(APVENDOR);
    APV.VendorID = id;
    APV.VendorName = name;
    APV.DueTerms = terms;
    db::ADD(APVENDOR);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_APVENDOR.Close();
  }
  static void addItemVendor(const std::string& item, std::int32_t vendor, int priority, double cost,
                            const char* unit = "EA", const char* catalog = "") {
    Relate_INVENDOR.Open();
    db::CLEAR(INVENDOR);
    INV.ItemID = item;
    INV.VendorID = vendor;
    // Priority is narrowed to one byte: pass 0 to 255, as 256 would be stored as 0.
    INV.Priority = static_cast<std::uint8_t>(priority);
    INV.Cost = rt::Decimal::fromDouble(cost, 15);
    INV.PurchaseUnit = unit;
    INV.VendorCatalog = catalog;
    db::ADD(INVENDOR);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR();
    Relate_INVENDOR.Close();
  }
  // Adds a material line, cost type M. EntryMask joins code and type, so code 0100 gives 0100M.
  // RecordID is put together from the same job, code and type, and has to change along with them.
  static void addLine(const std::string& job, const std::string& code, const std::string& item, double units,
                      double budget, const std::string& description = "Line") {
    Relate_JCCOST.Open();
    db::CLEAR(JCCOST);
    JCC.JobID = job;
    JCC.CostCode = code;
    JCC.CostType = "M";
    JCC.EntryMask = code + "M";
    JCC.RecordID = rt::FString<10>(job).str() + rt::FString<10>(code).str() + "M   ";
    JCC.Description = description;
    JCC.ItemID = item;
    JCC.CurrentUnitBudget = rt::Decimal::fromDouble(units, 4);
    JCC.CurrentBudget = rt::Decimal::fromDouble(budget, 2);
    JCC.UnitName = "EA";
    db::ADD(JCCOST);
    ASSERT_EQ(rt::ERRORCODE(), 0) << rt::ERROR() << rt::FILEERROR();
    Relate_JCCOST.Close();
  }
  static void addPoLine(const std::string& job, const std::string& item, double ordered, double received, double invoiced,
                        const char* lineType = "Job") {
    // `received` goes into the quantity not yet invoiced, so pass only that part and not all that
    // ever arrived. The outcome is checked by the level Insert returns, not by ERRORCODE.
    Relate_PODETAIL.Open();
    Access_PODETAIL.PrimeRecord();
    POD.JobID = job;
    POD.ItemID = item;
    POD.LineType = lineType;
    POD.QtyOrdered = rt::Decimal::fromDouble(ordered, 4);
    POD.QtyRcvdNotInvoiced = rt::Decimal::fromDouble(received, 4);
    POD.QtyInvoiced = rt::Decimal::fromDouble(invoiced, 4);
    ASSERT_EQ(Access_PODETAIL.Insert(), db::Level::Benign);
    Relate_PODETAIL.Close();
  }
  // Adds the job, then sets its id and name in the JCH buffer for code that reads the current job
  // there. Nothing is fetched, and no other field is set here.
  static void openJob(const std::string& id, const std::string& name) {
    addJob(id, name);
    JCH.JobID = id;
    JCH.JobName = name;
  }
};

}  // namespace jobaux_test
