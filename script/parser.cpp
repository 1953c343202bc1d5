// ParseScript: operator-precedence parse of the token list with an operand and an operator
// stack. Calls and operators become nodes whose children are their operands in source order.
//
// Binding strength = base precedence (table) + 100 per enclosing parenthesis; a call binds
// with depth * 100 + 50 (tighter than any operator at its depth, looser than anything inside
// its parentheses); unary "-" and "!" add 10. Equal strengths associate to the left, except
// ";", whose chain «a; b; c» becomes one node with all the elements as children.
#include "script/compiler.h"

namespace script {

namespace {

constexpr int64_t Op2(char16_t a, char16_t b) { return int64_t(a) * 65536 + b; }

struct OperatorRow {
  int64_t value;
  int32_t precedence;
  const char16_t* function;
};

const OperatorRow kOperators[] = {
    {u';', 1, u"Compound"},       {u'=', 2, u"Set"},          {u'&', 3, u"And"},
    {u'|', 3, u"Or"},             {u'!', 4, u"Not"},          {Op2(u'!', u'='), 5, u"Unequal"},
    {Op2(u'=', u'='), 5, u"Equal"}, {Op2(u'<', u'='), 5, u"LessEqual"},
    {Op2(u'>', u'='), 5, u"GreaterEqual"},                    {u'<', 5, u"Less"},
    {u'>', 5, u"Greater"},        {u'+', 6, u"Plus"},         {u'-', 6, u"Minus"},
    {u'*', 7, u"Times"},          {u'/', 7, u"Divide"},       {u'^', 8, u"Power"},
    {u'.', 9, u"Define"},
};

const OperatorRow* FindOperator(int64_t value) {
  for (const OperatorRow& row : kOperators)
    if (row.value == value) return &row;
  return nullptr;
}

constexpr char16_t kOperatorExpected[] = u"Syntaktischer Fehler: Es wird ein Operator erwartet.";

int32_t TopOperatorPrecedence(const ScriptCompiler& c) {
  return c.operators.empty() ? -1 : c.operators.back()->precedence;
}

SyntaxNode* Pop(std::vector<SyntaxNode*>& stack) {
  if (stack.empty()) return nullptr;
  SyntaxNode* node = stack.back();
  stack.pop_back();
  return node;
}

void AddArgument(ScriptCompiler& c, int32_t n) {
  if (!c.operators.empty()) c.operators.back()->argumentCount += n;
}

// Reduces every operator on the stack that binds at least as strongly as bound.
int32_t ReduceOperators(ScriptCompiler& c, int32_t bound) {
  while (!c.operators.empty() && TopOperatorPrecedence(c) >= bound) {
    SyntaxNode* op = Pop(c.operators);
    op->children.assign(size_t(op->argumentCount), nullptr);
    for (int32_t k = op->argumentCount - 1; k >= 0; --k) {
      SyntaxNode* operand = Pop(c.operands);
      if (!operand) {
        c.error = op->kind == NodeKind::Call
                      ? u"Syntaktischer Fehler: Fehlender Parameter zur Funktion: \"" + op->text + u"\""
                      : u"Syntaktischer Fehler: Fehlender Parameter zum Operator: \"" + op->text + u"\"";
        return 0;
      }
      op->children[size_t(k)] = operand;
    }
    c.operands.push_back(op);
  }
  return 1;
}

bool IsPunctuation(const SyntaxNode* node, char16_t ch) {
  return node && node->kind == NodeKind::Punctuation && node->value == ch;
}

}  // namespace

int32_t OperatorPrecedence(int64_t value) {
  const OperatorRow* row = FindOperator(value);
  return row ? row->precedence : 0;
}

const char16_t* OperatorFunction(int64_t value) {
  const OperatorRow* row = FindOperator(value);
  return row ? row->function : u"";
}

SyntaxNode* ParseScript(ScriptCompiler& c) {
  int32_t depth = 0;
  bool afterOperand = false;
  SyntaxNode* previous = nullptr;
  for (size_t index = 0; index < c.nodes.size(); ++index) {
    SyntaxNode* token = &c.nodes[index];
    SyntaxNode* next = index + 1 < c.nodes.size() ? &c.nodes[index + 1] : nullptr;
    if (IsPunctuation(token, u',') && depth == 0) {
      // A top-level comma separates a sequence, as ";" does.
      token->kind = NodeKind::Operator;
      token->text = u";";
      token->value = u';';
    }
    switch (token->kind) {
      case NodeKind::IntegerLiteral:
      case NodeKind::FloatLiteral:
      case NodeKind::StringLiteral:
      case NodeKind::Identifier:
        if (afterOperand) {
          c.error = kOperatorExpected;
          return nullptr;
        }
        c.operands.push_back(token);
        afterOperand = true;
        break;
      case NodeKind::Punctuation:
        if (token->value == u'(') {
          bool call = previous && previous->kind == NodeKind::Identifier && afterOperand &&
                      !c.operands.empty() && c.operands.back() == previous;
          if (call) {
            Pop(c.operands);
            previous->kind = NodeKind::Call;
            previous->precedence = depth * 100 + 50;
            c.operators.push_back(previous);
            if (next && !IsPunctuation(next, u')')) AddArgument(c, 1);
          } else if (afterOperand) {
            // «3 (4)», «f(1)(2)»: a parenthesis right after a complete operand.
            c.error = kOperatorExpected;
            return nullptr;
          }
          c.callParentheses.push_back(call);
          ++depth;
          afterOperand = false;
        } else if (token->value == u',') {
          if (!c.callParentheses.back()) {
            // «(1, 2)»: a comma inside plain parentheses separates nothing.
            c.error = kOperatorExpected;
            return nullptr;
          }
          if (!ReduceOperators(c, depth * 100)) return nullptr;
          AddArgument(c, 1);
          afterOperand = false;
        } else {   // ")"
          if (!ReduceOperators(c, depth * 100)) return nullptr;
          afterOperand = true;
          --depth;
          if (depth < 0) {
            c.error = u"Syntaktischer Fehler: Zu viele geschlossene Klammern.";
            return nullptr;
          }
          c.callParentheses.pop_back();
        }
        break;
      case NodeKind::Operator: {
        token->precedence = OperatorPrecedence(token->value) + depth * 100;
        token->argumentCount = 2;
        bool sequence = token->value == u';';
        if (token->value == u'-' || token->value == u'!') {
          bool unary = !previous || IsPunctuation(previous, u'(') || IsPunctuation(previous, u',') ||
                       previous->kind == NodeKind::Operator;
          if (unary) {
            token->argumentCount = 1;
            token->precedence += 10;
          }
        } else if (!sequence && !afterOperand) {
          c.error = u"Syntaktischer Fehler: Es wird ein Parameter zum Operator '" + token->text +
                    u"' erwartet.";
          return nullptr;
        }
        afterOperand = false;
        // A prefix operator reduces too, so one directly after another prefix operator of at
        // least its strength finds that one without its operand: «- -3» and «!!a» fail, while
        // «-(-3)», «!(!a)» and «!-a» nest.
        if (!ReduceOperators(c, sequence ? token->precedence + 1 : token->precedence)) return nullptr;
        if (sequence && !c.operators.empty() && c.operators.back()->kind == NodeKind::Operator &&
            c.operators.back()->value == u';') {
          AddArgument(c, 1);
        } else {
          c.operators.push_back(token);
        }
        break;
      }
      default:
        break;
    }
    previous = token;
  }
  if (!ReduceOperators(c, 0)) return nullptr;
  if (depth > 0) {
    c.error = u"Syntaktischer Fehler: Eine oder mehrere runde Klammern wurde nicht geschlossen.";
    return nullptr;
  }
  c.root = Pop(c.operands);
  return c.root;
}

}  // namespace script
