/*
 * Evaluates the date functions by operator code. The clock functions read the current moment on
 * every call, while TODATE and TOSTRING pass their single operand through the formatter built from
 * the format in the constructor. GetValue and GetDataType switch on the same codes, and each
 * raises its own error for an unknown code. GetDataSize reports a width only for TOSTRING.
 */
#include "engine/sql/nodes/ExprNodeDateFunction.h"

#include <cmath>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/TextValues.h"
#include "platform/rtl/DateTime.h"

TVTRExprNodeDateFunction::TVTRExprNodeDateFunction(TVTRExprOperator op, TVTRExprNodePtr operand,
                                                   std::string_view format)
    : TVTRExprNode(op), formater_(std::in_place, format) {
  AppendOperand(std::move(operand));
}

TVTRVariant& TVTRExprNodeDateFunction::GetValue() {
  switch (Operator()) {
    case eoNow:
      result_.Clear(bdtDateTime);
      result_.SetAsDateTime(Now());
      break;
    case eoCurrentDate:
      result_.Clear(bdtDate);
      result_.SetAsDate(Date());
      break;
    case eoCurrentTime:
      result_.Clear(bdtTime);
      result_.SetAsTime(Time());
      break;
    case eoToDate: {
      const TVTRVariant& text = Operand(0).GetValue();
      if (text.IsNull()) {
        result_.Clear();
        break;
      }
      // The whole part of a TDateTime counts days and the fraction is the time of day. For
      // example, 0.25 has day 0 and gives TIME, 2.0 equals its day and gives DATE, and 2.25 gives
      // DATETIME. An exact 0.0 meets the first test and so is typed TIME.
      const TDateTime value = ParsedDateTime(text);
      const double day = std::trunc(value);
      result_.Clear(day == 0 ? bdtTime : value == day ? bdtDate : bdtDateTime);
      result_.SetAsDateTime(value);
      break;
    }
    case eoToString: {
      const TVTRVariant& moment = Operand(0).GetValue();
      // A NULL moment still leaves a string-typed NULL, so the value's type matches the adtString
      // that GetDataType reports.
      if (moment.IsNull())
        result_.Clear(bdtString);
      else
        SetTextValue(result_, formater_->FormatDateTime(moment.GetAsDateTime()));
      break;
    }
    default:
      throw EVTRException::CreateFmt(30130, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
  return result_;
}

TDateTime TVTRExprNodeDateFunction::ParsedDateTime(const TVTRVariant& text) {
  try {
    // Exceptions that are already engine exceptions pass through with their own codes. Only other
    // platform exceptions are turned into the conversion error 30051.
    return formater_->ParseDateTime(text.GetAsString());
  } catch (const EVTRException&) {
    throw;
  } catch (const Exception&) {
    // A piece that is no number, or no date: the text is no date of the format.
    throw EVTRException::CreateFmt(30051, "Cannot cast from '%s' to '%s'", GetBaseTypeName(text.DataType()),
                                   GetBaseTypeName(AdvancedTypeToBaseType(formater_->GetResultDataType())));
  }
}

TVTRAdvancedDataType TVTRExprNodeDateFunction::GetDataType() {
  switch (Operator()) {
    case eoNow:
      return adtDateTime;
    case eoCurrentDate:
      return adtDate;
    case eoCurrentTime:
      return adtTime;
    case eoToDate:
      return formater_->GetResultDataType();
    case eoToString:
      return adtString;
    default:
      throw EVTRException::CreateFmt(30287, "Unknown operator: '%s'", GetOperatorName(Operator()));
  }
}

int32_t TVTRExprNodeDateFunction::GetDataSize() {
  // Every other function, TODATE included, reports size 0.
  return Operator() == eoToString ? formater_->GetResultLength() : 0;
}
