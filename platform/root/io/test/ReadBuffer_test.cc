#include "TList.h"
#include "TNamed.h"
#include "TObjArray.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a TNamed("a", "b") in a pointer at key position 104, as ROOT lays them out
// (see the writer's test), followed by a back-reference to it and a class-tag reference.
Bytes TwoNamedObjects() {
  // Test input laid out for key position 104, so it must be read with that same position.
  return {0x40, 0,    0, 31,  0xFF, 0xFF, 0xFF, 0xFF, 'T', 'N', 'a', 'm', 'e',  'd',
          0,    0x40, 0, 0,   16,   0,    1,    0,    1,   0,   0,   0,   0,    0x03,
          0,    0,    0, 1,   'a',  1,    'b',  0,    0,   0,   106, // the same object again
          0x40, 0,    0, 23,  0x80, 0,    0,    110, // new TNamed, class tag reference
          0x40, 0,    0, 15,  0,    1,    0,    1,    0,   0,   0,   0,   0x03, 0,
          0,    0,    1, 'c', 0};
}

TEST(ReadBuffer, ReadsObjectsClassTagsAndBackReferences) {
  const Bytes bytes = TwoNamedObjects();
  // The buffer is read as if its bytes sat at key position 104, the position the bytes were laid
  // out for.
  root::ReadBuffer buffer(bytes, 104, "mem.root");
  root::ObjectRef first = buffer.ReadObjectPointer();
  ASSERT_NE(first.owned, nullptr);
  EXPECT_EQ(first.className, "TNamed");
  EXPECT_STREQ(first.object->GetName(), "a");
  EXPECT_STREQ(first.object->GetTitle(), "b");
  // A back-reference yields the earlier object again with owned left null, so only the first
  // ObjectRef holds ownership and the object is freed once.
  root::ObjectRef again = buffer.ReadObjectPointer();
  EXPECT_EQ(again.owned, nullptr);
  EXPECT_EQ(again.object, first.object);
  // This object's class comes from a reference to the class tag written with the first object, so
  // the class name appears only once in the bytes.
  root::ObjectRef second = buffer.ReadObjectPointer();
  ASSERT_NE(second.owned, nullptr);
  EXPECT_STREQ(second.object->GetName(), "c");
  EXPECT_STREQ(second.object->GetTitle(), "");
  // Nothing is left over, so each of the three reads consumed exactly its own record.
  EXPECT_EQ(buffer.Remaining(), 0u);
}

// Values come out in the order they were laid out, each read advancing past the bytes it used.
TEST(ReadBuffer, ValuesAndStrings) {
  const Bytes bytes = {0xFF, 0xFE, 0x3F, 0x80, 0, 0, 3, 'a', 'b', 'c', 0xFF, 0, 0, 0, 2, 'x', 'y'};
  root::ReadBuffer buffer(bytes, 0, "mem.root");
  EXPECT_EQ(buffer.ReadShort(), -2);
  EXPECT_EQ(buffer.ReadFloat(), 1.0f);
  EXPECT_EQ(buffer.ReadTString(), "abc");
  EXPECT_EQ(buffer.ReadTString(), "xy");
}

// One malformed input: what labels a failure message, read is the call that must throw, and
// message must occur somewhere in the error text.
struct BadInput {
  const char* what;
  Bytes bytes;
  std::function<void(root::ReadBuffer&)> read;
  const char* message; // part of the error message
};

// Parameterized over BadInput, so each case listed in Cases runs as its own test instance.
class ReadBufferBadInput : public ::testing::TestWithParam<BadInput> {};

// Each malformed input throws root::IOError naming the file and the key position.
TEST_P(ReadBufferBadInput, ThrowsWithFileAndOffset) {
  const BadInput& c = GetParam();
  // The fourth argument is the offset the errors report; it is checked as 5000 below, apart from
  // the key position 0 given second.
  root::ReadBuffer buffer(c.bytes, 0, "bad.root", 5000);
  try {
    c.read(buffer);
    FAIL() << c.what << ": no error";
  } catch (const root::IOError& error) {
    EXPECT_EQ(error.Path(), "bad.root");
    EXPECT_EQ(error.Offset(), 5000);
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
  }
}

// Each case holds only a few bytes, chosen so that one read or one record check fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBufferBadInput,
    ::testing::Values(BadInput{"int past the end",
                               {0, 0, 1},
                               [](root::ReadBuffer& b) { b.ReadInt(); },
                               "past the end"},
                      BadInput{"string longer than the buffer",
                               {5, 'a', 'b'},
                               [](root::ReadBuffer& b) { b.ReadTString(); },
                               "past the end"},
                      BadInput{"negative long string",
                               {0xFF, 0xFF, 0xFF, 0xFF, 0xF0},
                               [](root::ReadBuffer& b) { b.ReadTString(); },
                               "negative TString length"},
                      BadInput{"array count beyond the data",
                               {0x10, 0, 0, 0, 1, 2},
                               [](root::ReadBuffer& b) { b.ReadTArray<double>(); },
                               "runs past the end"},
                      BadInput{"negative array count",
                               {0xFF, 0xFF, 0xFF, 0xFF},
                               [](root::ReadBuffer& b) { b.ReadTArray<int>(); },
                               "negative array length"},
                      BadInput{"record byte count beyond the data",
                               {0x40, 0, 0x10, 0, 0, 1},
                               [](root::ReadBuffer& b) { b.ReadObjectHeader("TNamed"); },
                               "does not fit"},
                      BadInput{"object byte count beyond the data",
                               {0x40, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xFF},
                               [](root::ReadBuffer& b) { b.ReadObjectPointer(); },
                               "does not fit"},
                      BadInput{"reference to no object",
                               {0, 0, 0, 77},
                               [](root::ReadBuffer& b) { b.ReadObjectPointer(); },
                               "designates no object"},
                      BadInput{"class reference to no class",
                               {0x40, 0, 0, 8, 0x80, 0, 0, 9, 0, 0, 0, 0},
                               [](root::ReadBuffer& b) { b.ReadObjectPointer(); },
                               "designates no class"},
                      BadInput{"members past the record end",
                               {0x40, 0, 0, 2, 0, 1, 9, 9, 9, 9},
                               [](root::ReadBuffer& b) {
                                 // The record is handled by hand here: header, one int, then
                                 // EndObject under the same class name as the header, which must
                                 // find the reads inside the header's byte count.
                                 const root::ObjectHeader header = b.ReadObjectHeader("TObject");
                                 b.ReadInt();
                                 b.EndObject(header, "TObject");
                               },
                               "run past its byte count"},
                      BadInput{"TNamed whose strings leave its record",
                               {0x40, 0, 0, 13, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 1, 'b'},
                               [](root::ReadBuffer& b) {
                                 // TNamed reads its whole record in ReadStreamer, so the overrun
                                 // has to be caught within that call.
                                 TNamed named;
                                 named.ReadStreamer(b);
                               },
                               "run past its byte count"}));

// A TObjArray that holds an object and a back-reference to it (as a tree's leaf list does)
// owns the object once: no double deletion, no leak (checked by the sanitizers).
TEST(ReadBuffer, ObjArrayKeepsBackReferencesBorrowed) {
  // written owns named; adding it twice and then removing one occurrence leaves a single slot, so
  // written's destructor deletes it once.
  auto* named = new TNamed("leaf", "");
  TObjArray written;
  written.SetOwner(true);
  written.Add(named);
  written.Add(named);
  root::WriteBuffer out;
  // Write by hand so that the second slot is a back-reference, as ROOT writes fLeaves.
  out.StartObject(3);
  // The TObjArray form written here is the TObject base, the name, the count 2, the lower bound 0,
  // then one entry per slot.
  out.WriteTObjectBase();
  out.WriteTString("");
  out.WriteInt(2);
  out.WriteInt(0);
  out.WriteObjectPointer(named);
  // The second slot refers back to the object the first slot just wrote instead of holding a
  // second copy.
  out.WriteObjectReference(named);
  out.EndObject();
  written.Remove(named); // one owner left
  const Bytes bytes = out.Release();
  root::ReadBuffer in(bytes, 0, "mem.root");
  TObjArray read;
  // Reading gives slot 1 the same pointer as slot 0; the array has to mark that slot borrowed so
  // the object is deleted only through slot 0.
  read.ReadStreamer(in);
  ASSERT_EQ(read.GetSize(), 2);
  EXPECT_EQ(read.At(0), read.At(1));
  // A pointer the array does not hold is reported as not borrowed.
  EXPECT_FALSE(read.IsBorrowed(nullptr));
  EXPECT_TRUE(read.IsBorrowed(read.At(1)));
}

// A TList round trip through the writer and reader keeps names, order and titles.
TEST(ReadBuffer, ListRoundTrip) {
  TList list;
  list.SetOwner(true);
  list.SetName("things");
  list.Add(new TNamed("x", "1"));
  // A 300-character title is longer than a one-byte TString length can hold, so the long length
  // form is exercised too.
  list.Add(new TNamed("y", std::string(300, 'z').c_str()));
  // Writer and reader are both given key position 60, so positions recorded in the bytes mean the
  // same to both.
  root::WriteBuffer out(60);
  out.WriteObjectPointer(&list);
  const Bytes bytes = out.Release();
  root::ReadBuffer in(bytes, 60, "mem.root");
  root::ObjectRef ref = in.ReadObjectPointer();
  // ReadObjectPointer yields a TObject; the cast checks that the class name written with the list
  // selected a TList.
  auto* read = dynamic_cast<TList*>(ref.object);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetName(), "things");
  ASSERT_EQ(read->GetSize(), 2);
  EXPECT_STREQ(read->At(1)->GetTitle(), std::string(300, 'z').c_str());
}

} // namespace
