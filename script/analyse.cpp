// AnalyseScript: the semantic pass. Gives literals their types, resolves identifiers to slots
// (local names, then globals, then link names), executes declarations «name.i» at compile
// time, folds a unary minus on a number literal, renames operators to their built-ins and "="
// to the assignment of the variable's scope, and picks the first fitting overload of every call,
// inserting conversion calls where the chosen signature has "I", "F" or "S".
#include <bit>

#include "script/compiler.h"
#include "script/conversions.h"
#include "script/registry.h"
#include "script/script.h"

namespace script {

namespace {

constexpr char16_t kOnlyVariables[] =
    u"Semantischer Fehler: Nur Variablen kann ein Wert zugewiesen werden.";
constexpr char16_t kOnlyTypes[] =
    u"Semantischer Fehler: Nur die Typen Integer(i), Float(f) und String(s) sind möglich.";

// Maps both cases to one type, so the 'I' of a signature names Integer as a conversion target;
// letters outside i, f and s, such as '*', give None.
ValueType TypeOfLetter(char letter) {
  switch (letter) {
    case 'i': case 'I': return ValueType::Integer;
    case 'f': case 'F': return ValueType::Float;
    case 's': case 'S': return ValueType::String;
    default: return ValueType::None;
  }
}

int32_t Fail(ScriptCompiler& c, std::u16string message) {
  c.error = std::move(message);
  return 0;
}

// The parameter letters of signature fitted to count arguments; "" with ok = false when the
// count cannot fit the repetition.
std::string FitParameters(const std::string& signature, size_t count) {
  std::string p = signature.empty() ? std::string() : signature.substr(1);
  // A trailing '_' lets the letter before it occur zero or more times. "i**_" leaves "**_" here:
  // one argument gives "*", three give "***", and none keeps the three letters, which then cannot
  // match. Adding 2 to count avoids an unsigned subtraction that would wrap for a lone '_'.
  if (!p.empty() && p.back() == '_' && count + 2 >= p.size()) {
    p.pop_back();
    if (!p.empty()) {
      char repeat = p.back();
      p.resize(count, repeat);   // drops the last letter, or repeats it
    }
  }
  return p;
}

// Lower-case letters demand exactly that type. 'I', 'F' and 'S' accept any type because
// AnalyseCall converts the argument afterwards; '*' takes it unchanged.
bool Fits(const std::string& p, const std::string& letters) {
  if (p.size() != letters.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    char want = p[k];
    if (want == 'I' || want == 'F' || want == 'S' || want == '*') continue;
    if (want != letters[k]) return false;
  }
  return true;
}

int32_t AnalyseDefine(ScriptCompiler& c, SyntaxNode*& node) {
  // «name.t»: exactly a name and a type letter, both plain identifiers.
  if (node->children.size() != 2 || node->children[1]->kind != NodeKind::Identifier)
    return Fail(c, kOnlyTypes);
  SyntaxNode* name = node->children[0];
  const std::u16string& letter = node->children[1]->text;
  ValueType type = letter == u"i" ? ValueType::Integer
                   : letter == u"f" ? ValueType::Float
                   : letter == u"s" ? ValueType::String
                                    : ValueType::None;
  if (type == ValueType::None) return Fail(c, kOnlyTypes);
  if (name->kind != NodeKind::Identifier) return Fail(c, kOnlyVariables);
  // The variable is declared during analysis, so parts of the script analysed later can already
  // resolve it. The name is not analysed beforehand, because a new one would still be unknown.
  if (!DefineVariable(c.script, name->text, type, nullptr))
    return Fail(c, u"Semantischer Fehler: " + GetScriptError());
  if (!ResolveVariable(c, *name)) return 0;
  // The call gives way to the plain identifier, so a declaration can be the target of Set: in «n.i
  // = 2.5» AnalyseCall finds an Identifier as first child.
  node = name;
  return 1;
}

int32_t AnalyseCall(ScriptCompiler& c, SyntaxNode& node) {
  std::string letters;
  // Taken by reference because AnalyseNode may put another node in the child's place, as it does
  // for declarations and folded literals.
  for (SyntaxNode*& child : node.children) {
    if (!AnalyseNode(c, child)) return 0;
    if (char l = ValueTypeLetter(child->type)) letters += l;
  }
  auto scopeOfAssignment = [](const std::u16string& name, ScopeKind& scope) {
    if (name == u"SetLocal") scope = ScopeKind::Local;
    else if (name == u"SetGlobal") scope = ScopeKind::Global;
    else if (name == u"SetLink") scope = ScopeKind::Link;
    else return false;
    return true;
  };
  ScopeKind wanted;
  // The rename has to follow the loop over the arguments, since the target's scope is known only
  // once its identifier is resolved.
  if (node.text == u"Set") {
    if (node.children.empty() || node.children[0]->kind != NodeKind::Identifier)
      return Fail(c, kOnlyVariables);
    ScopeKind scope = node.children[0]->scope;
    node.text = scope == ScopeKind::Local ? u"SetLocal"
                : scope == ScopeKind::Global ? u"SetGlobal"
                                             : u"SetLink";
  } else if (scopeOfAssignment(node.text, wanted)) {
    // These procedures take the first argument's slot in their own scope.
    if (node.children.empty() || node.children[0]->kind != NodeKind::Identifier ||
        node.children[0]->scope != wanted)
      return Fail(c, kOnlyVariables);
  }
  const std::vector<FunctionOverload>* overloads = FindFunction(node.text);
  if (!overloads)
    return Fail(c, u"Semantischer Fehler: Die Funktion \"" + node.text + u"()\" ist nicht definiert.");
  bool countMatched = false;
  // The first fit wins, so registration order ranks the overloads. For letters "if", as in
  // assigning a float to an integer variable, SetLocal passes over "iii" and takes "iif".
  for (const FunctionOverload& overload : *overloads) {
    if (overload.procedure.IsNone()) continue;   // only Set, renamed above
    std::string p = FitParameters(overload.signature, letters.size());
    if (p.size() != letters.size()) continue;
    countMatched = true;
    if (!Fits(p, letters)) continue;
    for (size_t k = 0; k < p.size(); ++k) {
      char want = p[k];
      if (want == 'I' || want == 'F' || want == 'S')
        node.children[k] = InsertConversion(c, node.children[k], TypeOfLetter(want));
    }
    node.evaluate = overload.procedure;
    node.type = overload.procedure.type;
    node.argumentCount = int32_t(node.children.size());
    node.signature = overload.signature;
    return 1;
  }
  return Fail(c, std::u16string(countMatched ? u"Semantischer Fehler: Falscher Parameter-Typ für die Funktion \""
                                             : u"Semantischer Fehler: Falsche Parameter-Anzahl für die Funktion \"") +
                     node.text + u"()\".");
}

}  // namespace

// Fills in slot, type, scope and evaluator from the first scope with a usable entry, so a local
// hides a global and a global hides a link name.
int32_t ResolveVariable(ScriptCompiler& c, SyntaxNode& node) {
  struct Candidate { const NameMap* names; ScopeKind scope; int32_t limit; };
  const Script* s = c.script;
  Candidate order[3] = {
      {s ? s->localNames : nullptr, ScopeKind::Local, INT32_MAX},
      {&GlobalVariableNames(), ScopeKind::Global, INT32_MAX},
      // Only the link slots fixed when the linking scope was made: a later declaration in the
      // parent would land on the scope's own slots.
      {s ? s->linkNames : nullptr, ScopeKind::Link, s ? s->linkCount : 0},
  };
  for (const Candidate& cand : order) {
    if (!cand.names) continue;
    const VariableEntry* entry = cand.names->Find(node.text);
    // An unusable entry does not end the search; the next scope is tried. The limit is exclusive:
    // a linkCount of 2 admits slots 0 and 1.
    if (!entry || entry->type == ValueType::None || entry->slot >= cand.limit) continue;
    node.value = entry->slot;
    node.type = entry->type;
    node.scope = cand.scope;
    using T = ValueType;
    switch (cand.scope) {
      case ScopeKind::Local:
        node.evaluate = entry->type == T::Integer ? EvaluateProcedure(EvalLocalInt)
                        : entry->type == T::Float ? EvaluateProcedure(EvalLocalFloat)
                                                  : EvaluateProcedure(EvalLocalString);
        break;
      case ScopeKind::Global:
        node.evaluate = entry->type == T::Integer ? EvaluateProcedure(EvalGlobalInt)
                        : entry->type == T::Float ? EvaluateProcedure(EvalGlobalFloat)
                                                  : EvaluateProcedure(EvalGlobalString);
        break;
      case ScopeKind::Link:
        node.evaluate = entry->type == T::Integer ? EvaluateProcedure(EvalLinkInt)
                        : entry->type == T::Float ? EvaluateProcedure(EvalLinkFloat)
                                                  : EvaluateProcedure(EvalLinkString);
        break;
    }
    return 1;
  }
  return Fail(c, u"Semantischer Fehler: Die Variable \"" + node.text + u"\" ist nicht definiert.");
}

// Wraps node in a one-argument call, or returns it as it is when the type already matches. The
// tree keeps raw pointers into c.nodes, so that container must not move its elements when it
// grows.
SyntaxNode* InsertConversion(ScriptCompiler& c, SyntaxNode* node, ValueType type) {
  if (node->type == type) return node;
  SyntaxNode& conversion = c.nodes.emplace_back();
  conversion.kind = NodeKind::Call;
  conversion.argumentCount = 1;
  conversion.children.push_back(node);
  conversion.type = type;
  conversion.evaluate = ConversionProcedure(node->type, type);
  return &conversion;
}

int32_t AnalyseNode(ScriptCompiler& c, SyntaxNode*& node) {
  switch (node->kind) {
    case NodeKind::IntegerLiteral:
      node->type = ValueType::Integer;
      node->evaluate = EvalIntConstant;
      return 1;
    case NodeKind::FloatLiteral:
      node->type = ValueType::Float;
      node->evaluate = EvalFloatConstant;
      return 1;
    case NodeKind::StringLiteral:
      node->type = ValueType::String;
      node->evaluate = EvalStringConstant;
      return 1;
    case NodeKind::Identifier:
      return ResolveVariable(c, *node);
    case NodeKind::Operator:
      node->text = OperatorFunction(node->value);
      node->kind = NodeKind::Call;
      [[fallthrough]];
    case NodeKind::Call:
      // Define comes before the ordinary path, which would try to resolve its type letter as a
      // variable.
      if (node->text == u"Define") return AnalyseDefine(c, node);
      // Checked ahead of the arguments, so an unknown function is reported before errors inside
      // them and before their declarations take effect.
      if (!FindFunction(node->text))
        return Fail(c, u"Semantischer Fehler: Die Funktion \"" + node->text + u"()\" ist nicht definiert.");
      // Only a direct literal child is folded; in a doubled minus the inner one is folded later
      // through AnalyseCall and the outer stays a call.
      if (node->text == u"Minus" && node->children.size() == 1) {
        SyntaxNode* literal = node->children[0];
        if (literal->kind == NodeKind::IntegerLiteral) {
          // Negating in unsigned arithmetic wraps instead of overflowing: 5 becomes 4294967291,
          // read back as -5, and INT32_MIN stays itself.
          literal->value = int32_t(0u - uint32_t(int32_t(literal->value)));
          node = literal;
          return AnalyseNode(c, node);
        }
        if (literal->kind == NodeKind::FloatLiteral) {
          // A float literal is kept as its bit pattern, so flipping the top bit changes the sign:
          // 0x3F800000 (1.0) becomes 0xBF800000 (-1.0).
          literal->value = uint32_t(literal->value) ^ 0x80000000u;
          node = literal;
          return AnalyseNode(c, node);
        }
      }
      return AnalyseCall(c, *node);
    default:
      return Fail(c, u"");
  }
}

// Without a root the error already in c.error is kept. The root goes in by reference, so a script
// that is just a declaration or a negated literal gets the replacement as its root.
int32_t AnalyseScript(ScriptCompiler& c) {
  if (!c.root) return Fail(c, c.error);
  return AnalyseNode(c, c.root);
}

}  // namespace script
