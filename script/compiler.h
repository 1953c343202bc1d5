// The script compiler: four passes over one ScriptCompiler state. LexScript turns the source
// into tokens, ParseScript the tokens into an expression tree (every operator a call of its
// built-in), AnalyseScript types the tree, resolves variables, executes declarations and picks
// overloads, GenerateCode flattens the tree into one block of evaluation records (code.h).
// Each pass returns success or failure; the first failure stops the chain with its message in
// the compiler's error. CreateScript (script.h) drives the passes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "script/code.h"
#include "script/values.h"

namespace script {

struct Script;

enum class ScopeKind : int32_t { Local = 0, Global = 1, Link = 2 };

// One token and, after parsing, one node of the tree.
struct SyntaxNode {
  NodeKind kind = NodeKind::None;
  EvaluateProcedure evaluate;         // chosen by the semantic pass
  int64_t value = 0;                  // integer literal: value (low 32 bits); float literal: its
                                      // bits; operator/punctuation: code, or first * 65536 +
                                      // second for two characters; variable: slot index
  std::u16string text;                // identifier name, string literal text, operator
                                      // characters, call name (empty for a conversion)
  ValueType type = ValueType::None;   // result type (semantic pass)
  int32_t argumentCount = 0;          // operators 2 (1 unary), calls their arguments
  int32_t precedence = 0;             // binding strength including nesting depth * 100
  std::vector<SyntaxNode*> children;  // argument nodes in source order
  ScopeKind scope = ScopeKind::Local; // resolved variables
  std::string signature;              // chosen overload's signature (calls)
};

struct ScriptCompiler {
  std::u16string source;
  Script* script = nullptr;              // gives the scopes; may be null for lexing and parsing
  std::deque<SyntaxNode> nodes;          // every node, stable addresses; conversions appended
  std::vector<SyntaxNode*> operators;    // operator and call nodes not yet reduced
  std::vector<SyntaxNode*> operands;     // complete operands
  std::vector<bool> callParentheses;     // per open parenthesis: true when it opened a call
  SyntaxNode* root = nullptr;
  CodeRecord* code = nullptr;            // the generated block (owned by the script afterwards)
  int32_t codeSize = 0;                  // bytes, measured from the final tree
  ValueType resultType = ValueType::None;
  std::u16string error;
};

// ---- Passes ------------------------------------------------------------------------------------
int32_t LexScript(ScriptCompiler& compiler);             // 1, or 0 with the message set
SyntaxNode* ParseScript(ScriptCompiler& compiler);       // root, or null (message may be empty)
int32_t AnalyseScript(ScriptCompiler& compiler);         // 1 or 0; needs compiler.script
CodeRecord* GenerateCode(ScriptCompiler& compiler);      // the code; never fails after analysis
// All four in order; the code on success (then owned by the caller), null on failure.
CodeRecord* CompileScript(ScriptCompiler& compiler);

// ---- Operator table ----------------------------------------------------------------------------
int32_t OperatorPrecedence(int64_t operatorValue);       // 0 for a non-operator value
const char16_t* OperatorFunction(int64_t operatorValue); // built-in name; u"" when none

// ---- Pieces of the passes (exposed for tests) --------------------------------------------------
int32_t AnalyseNode(ScriptCompiler& compiler, SyntaxNode*& node);   // may replace the node
int32_t ResolveVariable(ScriptCompiler& compiler, SyntaxNode& node);
SyntaxNode* InsertConversion(ScriptCompiler& compiler, SyntaxNode* node, ValueType type);

// Compact tree text: integers 5, floats 2.5f, texts 'a', names, calls and operators as
// text(child,child); after analysis calls show their signature (Plus:iii(1,2)), variables their
// scope and slot (x@L0), conversions their procedure (Float_fi(x@L0)).
std::string DumpTree(const SyntaxNode* node);

}  // namespace script
