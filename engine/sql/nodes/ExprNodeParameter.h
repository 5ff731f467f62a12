#pragma once
// A parameter marker read as a constant: a copy of the value bound to the
// marker in the lexer, taken again by Reload when a statement kept parsed
// runs once more. The lexer rebinds only values of the type and null-ness
// the tree was parsed with (TVTRLexer::RebindParameters), so the reloaded
// tree is what a fresh parse of the new values would build.
#include "engine/sql/nodes/ExprNodeConst.h"

class TVTRExprNodeParameter final : public TVTRExprNodeConst {
 public:
  // `bound` is the lexer's copy of the value and must outlive the node.
  explicit TVTRExprNodeParameter(const TVTRVariant& bound);

  // Takes the bound value again, before the tree is bound and prepared for
  // the run (preparing may convert it, as it converts any constant).
  void Reload() { Value().Assign(bound_, true); }
  // The lexer's value itself, which Reload copies.
  const TVTRVariant& Bound() const { return bound_; }

 private:
  const TVTRVariant& bound_;
};

// Reloads every parameter node of the tree.
void ReloadParameters(TVTRExprNode& node);
// The parameter node the node is, or nil.
const TVTRExprNodeParameter* AsParameter(const TVTRExprNode& node);
