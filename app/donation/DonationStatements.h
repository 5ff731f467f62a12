#pragma once
// The donation window's statements that the benchmark runs as well, each a
// list of the lines the window gives its query.
#include <string>
#include <vector>

// The donations of one series ("qprefix": its first five characters).
inline const std::vector<std::string> kDonationList{
    " select * from g_donate_2 ", " where substring(bill_no from 1 for 5) =:qprefix ", " order by bill_no "};
// The stored numbers of a series, for numbering a new donation.
inline const std::vector<std::string> kDonationNumbering{
    " select bill_no from g_donate_2  where substring(bill_no from 1 for 5) = :head_bill  order by bill_no "};
inline const std::vector<std::string> kInsertDonation{
    " insert into g_donate_2 ",
    " (bill_no,bill_date,cust_no, ",
    " cust_name,cust_birth,cust_add1,cust_add2, ",
    " cust_add4,cust_zip,cust_tel, ",
    " cust_fax,cust_email,country, ",
    " beg_date,due_date,end_date, ",
    " sale_no,total,grand_total,fg_paid, ",
    " app_for,rem) ",
    " values ",
    " (:pbill_no,:pbill_date,:pcust_no, ",
    " :pcust_name,:pcust_birth,:pcust_add1,:pcust_add2, ",
    " :pcust_add4,:pcust_zip,:pcust_tel, ",
    " :pcust_fax,:pcust_email,:pcountry, ",
    " :pbeg_date,:pdue_date,:pend_date, ",
    " :psale_no,:Ptotal,:Pgrand_total,:pfg_paid, ",
    " :papp_for,:prem) "};
// A donation's lines, and the purpose a line's code names.
inline const std::vector<std::string> kLinesOfDonation{
    " select * from donate  where bill_no =:qbill_no  order by bill_id "};
inline const std::vector<std::string> kPurposeOfCode{" select accessory_type, cut_stock from m_donate ",
                                                     " where accessory_no =:qaccessory_no "};
