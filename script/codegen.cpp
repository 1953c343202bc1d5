// GenerateCode: the typed tree flattened into one block of records (layout in code.h), plus the
// evaluate procedures of literals and variables, FreeCode and the listings.
#include <bit>
#include <cassert>
#include <new>

#include "platform/number_text.h"
#include "script/compiler.h"
#include "script/conversions.h"
#include "script/registry.h"

namespace script {

// Both frames start as null, set at compile time, so no other static initialiser can see this
// object half built. The variable procedures below follow the pointers unchecked: a frame must be
// in place before code that reads variables runs.
constinit EvaluationState evaluationState;

namespace {

constexpr int32_t kRecordBytes = int32_t(sizeof(CodeRecord));
constexpr int32_t kReferenceBytes = int32_t(sizeof(const CodeRecord*));
// Argument finds the references at the address directly after the call record, so that address
// must suit a pointer.
static_assert(sizeof(CodeRecord) % alignof(const CodeRecord*) == 0,
              "references must stay aligned behind a record");

// Bytes the node's records need, counted over the final tree.
int32_t MeasureNode(const SyntaxNode* node) {
  // Must add up exactly what FlattenNode consumes. With 24-byte records and 8-byte references, a
  // call with two literals needs 3 * 24 + 2 * 8 = 88 bytes.
  int32_t bytes = kRecordBytes;
  if (node->kind == NodeKind::Call) {
    bytes += kReferenceBytes * int32_t(node->children.size());
    for (const SyntaxNode* child : node->children) bytes += MeasureNode(child);
  }
  return bytes;
}

// A cursor over the block. It is shared by reference through the recursion, so each record starts
// where the previous subtree ended.
struct Writer {
  std::byte* block;
  int32_t position;
  int32_t size;
};

CodeRecord* FlattenNode(Writer& w, const SyntaxNode* node) {
  assert(w.position + kRecordBytes <= w.size);
  CodeRecord* record = new (w.block + w.position) CodeRecord;
  w.position += kRecordBytes;
  record->kind = node->kind;
  record->type = node->type;
  record->evaluate = node->evaluate.pointer;
  switch (node->kind) {
    case NodeKind::IntegerLiteral: record->payload.integer = int32_t(node->value); break;
    // The node carries the float as its bit pattern, so the bits are reinterpreted, not converted:
    // 0x3F800000 becomes 1.0.
    case NodeKind::FloatLiteral: record->payload.real = std::bit_cast<float>(uint32_t(node->value)); break;
    // The record gets its own copy, so the code does not depend on the tree's text; ReleaseTexts
    // deletes it.
    case NodeKind::StringLiteral: record->payload.text = new std::u16string(node->text); break;
    case NodeKind::Identifier: record->payload.slot = int32_t(node->value); break;
    case NodeKind::Call: {
      int32_t n = int32_t(node->children.size());
      record->payload.count = n;
      // Room for all references is taken before any child is written, because a child's address is
      // known only once it is placed. With the sizes of the example above, the call is at 0, its
      // references at 24, the arguments at 40 and 64, and the end at 88.
      const CodeRecord** references = new (w.block + w.position) const CodeRecord*[size_t(n)];
      w.position += kReferenceBytes * n;
      for (int32_t k = 0; k < n; ++k) references[k] = FlattenNode(w, node->children[size_t(k)]);
      break;
    }
    default: break;
  }
  return record;
}

// Follows the references, which lie in the block itself, so it has to run while the block still
// exists.
void ReleaseTexts(const CodeRecord* record) {
  if (record->kind == NodeKind::StringLiteral) {
    delete record->payload.text;
  } else if (record->kind == NodeKind::Call) {
    for (int32_t k = 0; k < ArgumentCount(*record); ++k) ReleaseTexts(&Argument(*record, k));
  }
}

void AppendUtf16AsAscii(std::string& out, const std::u16string& text) {
  // Every unit outside ASCII becomes one question mark, so a surrogate pair shows as two and
  // different texts can list alike.
  for (char16_t ch : text) out += ch < 128 ? char(ch) : '?';
}

void ListRecord(std::string& out, const CodeRecord& r) {
  switch (r.kind) {
    case NodeKind::IntegerLiteral: out += platform::IntToUtf8(r.payload.integer); break;
    case NodeKind::FloatLiteral: AppendUtf16AsAscii(out, TextFromFloat(r.payload.real)); out += 'f'; break;
    case NodeKind::StringLiteral: out += '\''; AppendUtf16AsAscii(out, *r.payload.text); out += '\''; break;
    case NodeKind::Identifier: {
      // A record holds only the untagged pointer. Joining it with the record's type again gives a
      // value that can be compared with the known procedures.
      EvaluateProcedure procedure;
      procedure.type = r.type;
      procedure.pointer = r.evaluate;
      auto is = [&](EvaluateProcedure i, EvaluateProcedure f, EvaluateProcedure s) {
        return procedure == i || procedure == f || procedure == s;
      };
      // K is the fallback: whatever is neither a local nor a global procedure is listed as a link.
      out += is(EvalLocalInt, EvalLocalFloat, EvalLocalString) ? 'L'
             : is(EvalGlobalInt, EvalGlobalFloat, EvalGlobalString) ? 'G' : 'K';
      out += platform::IntToUtf8(r.payload.slot);
      break;
    }
    case NodeKind::Call: {
      EvaluateProcedure procedure;
      procedure.type = r.type;
      procedure.pointer = r.evaluate;
      out += ProcedureName(procedure);
      out += '(';
      for (int32_t k = 0; k < ArgumentCount(r); ++k) {
        if (k) out += ',';
        ListRecord(out, Argument(r, k));
      }
      out += ')';
      break;
    }
    default: out += '?'; break;
  }
}

}  // namespace

CodeRecord* GenerateCode(ScriptCompiler& c) {
  if (!c.root) return nullptr;
  // Has to come before measuring, since a conversion can add a call above the root. With result
  // type None the tree stays as it is.
  if (c.resultType != ValueType::None) c.root = InsertConversion(c, c.root, c.resultType);
  c.codeSize = MeasureNode(c.root);
  // Raw storage, filled by placement new; FreeCode returns it with the matching operator delete.
  Writer w{static_cast<std::byte*>(::operator new(size_t(c.codeSize))), 0, c.codeSize};
  c.code = FlattenNode(w, c.root);
  assert(w.position == w.size);
  return c.code;
}

CodeRecord* CompileScript(ScriptCompiler& c) {
  // Each stage runs only if the one before succeeded. A null result can mean a failed stage or,
  // from GenerateCode, a missing root.
  if (!LexScript(c) || !ParseScript(c) || !AnalyseScript(c)) return nullptr;
  return GenerateCode(c);
}

void FreeCode(CodeRecord* code) {
  if (!code) return;
  // Texts first, as the walk reads the records that the next statement frees.
  ReleaseTexts(code);
  ::operator delete(static_cast<void*>(code));   // the root record starts the block
}

std::string ListCode(const CodeRecord* code) {
  std::string out;
  if (code) ListRecord(out, *code);
  return out;
}

void EvaluateAndDiscard(const CodeRecord& r) {
  // The type selects the union member to call through. A text result is destroyed at once, and a
  // record of type None is not called at all.
  switch (r.type) {
    case ValueType::Integer: EvaluateInt(r); break;
    case ValueType::Float: EvaluateFloat(r); break;
    case ValueType::String: EvaluateText(r); break;
    default: break;
  }
}

int32_t EvalIntConstant(const CodeRecord& r) { return r.payload.integer; }
float EvalFloatConstant(const CodeRecord& r) { return r.payload.real; }
// Returns a copy, so a caller such as Plus_sss can append to it without changing the literal.
std::u16string EvalStringConstant(const CodeRecord& r) { return *r.payload.text; }
int32_t EvalLocalInt(const CodeRecord& r) { return LocalSlot(r.payload.slot).integer; }
float EvalLocalFloat(const CodeRecord& r) { return LocalSlot(r.payload.slot).real; }
std::u16string EvalLocalString(const CodeRecord& r) { return LocalSlot(r.payload.slot).text; }
int32_t EvalGlobalInt(const CodeRecord& r) { return GlobalSlot(r.payload.slot).integer; }
float EvalGlobalFloat(const CodeRecord& r) { return GlobalSlot(r.payload.slot).real; }
std::u16string EvalGlobalString(const CodeRecord& r) { return GlobalSlot(r.payload.slot).text; }
// The link is followed on each read, so the value is the linked slot's current one.
int32_t EvalLinkInt(const CodeRecord& r) { return LinkSlot(r.payload.slot).integer; }
float EvalLinkFloat(const CodeRecord& r) { return LinkSlot(r.payload.slot).real; }
std::u16string EvalLinkString(const CodeRecord& r) { return LinkSlot(r.payload.slot).text; }

// ---- Tree dump ---------------------------------------------------------------------------------

namespace {

void DumpNode(std::string& out, const SyntaxNode* n) {
  if (!n) {
    out += "null";
    return;
  }
  switch (n->kind) {
    case NodeKind::IntegerLiteral: out += platform::IntToUtf8(int32_t(n->value)); return;
    case NodeKind::FloatLiteral:
      AppendUtf16AsAscii(out, TextFromFloat(std::bit_cast<float>(uint32_t(n->value))));
      out += 'f';
      return;
    case NodeKind::StringLiteral: out += '\''; AppendUtf16AsAscii(out, n->text); out += '\''; return;
    case NodeKind::Identifier:
      AppendUtf16AsAscii(out, n->text);
      // The slot is printed only once a procedure is set; until then the name stands alone. A
      // local in slot 3 named x gives x@L3.
      if (!n->evaluate.IsNone()) {
        out += n->scope == ScopeKind::Local ? "@L" : n->scope == ScopeKind::Global ? "@G" : "@K";
        out += platform::IntToUtf8(n->value);
      }
      break;
    default:
      // A call without text of its own is named by its procedure. Others show their text and, if
      // set, the signature, as in Max:iii_(1,2).
      if (n->kind == NodeKind::Call && n->text.empty()) {
        out += ProcedureName(n->evaluate);
      } else {
        AppendUtf16AsAscii(out, n->text);
        if (!n->signature.empty()) out += ':' + n->signature;
      }
      break;
  }
  if (n->kind == NodeKind::Call || n->kind == NodeKind::Operator) {
    out += '(';
    for (size_t k = 0; k < n->children.size(); ++k) {
      if (k) out += ',';
      DumpNode(out, n->children[k]);
    }
    out += ')';
  }
}

}  // namespace

// A null tree gives the word null, whereas ListCode gives an empty string for null code.
std::string DumpTree(const SyntaxNode* node) {
  std::string out;
  DumpNode(out, node);
  return out;
}

}  // namespace script
