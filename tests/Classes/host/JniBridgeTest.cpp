// The host bridge across a real Java VM: the game's calls reach the host activity's static methods,
// questions arrive as the same text, and the host's answers come back through the registered natives.
#include <gtest/gtest.h>

#include <jni.h>

#include <ostream>
#include <string>
#include <thread>

#include "Classes/host/JavaVmForTests.h"
#include "Classes/menus/LiveMenuFixture.h"
#include "datamanager/StoredKeys.h"
#include "engine/core/HostMethods.h"
#include "host/DialogQuestions.h"
#include "host/JniHostMethods.h"
#include "host/MVTools.h"

namespace {

// Static fields of the Java host activity, read and set from the test.
class JavaHost {
 public:
  // Both the environment and this local class reference belong to the calling thread, so a
  // JavaHost must be used and destroyed on the thread that made it. If the class isn't found,
  // class_ is null and ok() has to be asked before anything else is called.
  explicit JavaHost(JNIEnv* env) : env_(env), class_(env->FindClass(MVTools::kHostClassPath)) {}
  // The test thread doesn't return to Java, which would free local references by itself, so the
  // reference is deleted by hand.
  ~JavaHost() {
    if (class_) env_->DeleteLocalRef(class_);
  }
  bool ok() const { return class_ != nullptr; }

  void reset() { env_->CallStaticVoidMethod(class_, env_->GetStaticMethodID(class_, "reset", "()V")); }
  // The recorded calls, one per line (BMP text reads back the same in modified UTF-8 as in UTF-8).
  std::string calls() { return utf8Field("calls"); }
  // The last question, as the UTF-16 text Java holds.
  std::u16string lastMessage() {
    // A null field gives "<null>", which keeps it apart from the empty question that one test
    // sends. The length counts UTF-16 units, not characters: "🎉" takes two. GetStringRegion copies
    // into our own buffer, so there is nothing to release.
    auto text = static_cast<jstring>(env_->GetStaticObjectField(class_, field("lastMessage", "Ljava/lang/String;")));
    if (text == nullptr) return u"<null>";
    std::u16string out(static_cast<std::size_t>(env_->GetStringLength(text)), u'\0');
    env_->GetStringRegion(text, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
    env_->DeleteLocalRef(text);
    return out;
  }
  // The activity's surface takes a new size, as when the player turns the device.
  void turnTo(int width, int height) {
    env_->CallStaticVoidMethod(class_, env_->GetStaticMethodID(class_, "turnTo", "(II)V"), width, height);
  }
  void acceptQuestions(int n) { env_->SetStaticIntField(class_, field("acceptQuestions", "I"), n); }
  void rateWhenAsked(bool rate) { env_->SetStaticBooleanField(class_, field("rateWhenAsked", "Z"), rate); }
  // Puts Java's UTF-16 text on the host's clipboard.
  void setClipboard(const std::u16string& text) {
    // NewString takes UTF-16 units as they are, so the text reaches Java without the modified
    // UTF-8 conversion that these tests check. The static field keeps its own reference, so the
    // local one can go at once.
    jstring s = env_->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    env_->SetStaticObjectField(class_, field("clipboard", "Ljava/lang/String;"), s);
    env_->DeleteLocalRef(s);
  }

 private:
  // The type is a JVM descriptor, such as "I" for int or "Z" for boolean. It must match the Java
  // declaration exactly, or the lookup returns null and leaves an exception pending.
  jfieldID field(const char* name, const char* type) { return env_->GetStaticFieldID(class_, name, type); }
  // The field must not be null here, unlike in lastMessage(). The characters are copied before
  // they are released, and a NUL inside the text can't cut the copy short, because modified UTF-8
  // writes it as two nonzero bytes.
  std::string utf8Field(const char* name) {
    auto text = static_cast<jstring>(env_->GetStaticObjectField(class_, field(name, "Ljava/lang/String;")));
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string out(chars);
    env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    return out;
  }

  JNIEnv* env_;
  jclass class_;
};

class JniBridge : public LiveMenuFixture {
 protected:
  void SetUp() override {
    env_ = javaEnvForTests();
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use env_ and host_
    // without checking them.
    ASSERT_NE(env_, nullptr) << "no Java VM";
    LiveMenuFixture::SetUp();
    // What the VM does when it loads the game: the natives are registered and JNI becomes the host.
    ASSERT_EQ(JNI_OnLoad(javaVmForTests(), nullptr), JNI_VERSION_1_6);
    host_ = std::make_unique<JavaHost>(env_);
    ASSERT_TRUE(host_->ok());
    // The VM and the static fields of its classes outlive each test, so what the last test
    // recorded or set would otherwise carry over.
    host_->reset();
  }
  void TearDown() override {
    // This is the unique_ptr's reset, which destroys the JavaHost; host_->reset() is the one that
    // calls Java.
    host_.reset();
    LiveMenuFixture::TearDown();
  }

  JNIEnv* env_ = nullptr;
  std::unique_ptr<JavaHost> host_;
};

// Both rating calls end in rateWithTip as long as no rating has been reported; a later test covers
// the other path. The exact comparison of calls() checks order and number as well as names.
TEST_F(JniBridge, EveryOperationCallsItsStaticMethodOfTheHostActivity) {
  MVTools::goEndGame();
  MVTools::rateWithUrl();
  MVTools::rateWithTipad();
  MVTools::openMarket();
  MVTools::showBannerView();
  MVTools::hideBannerView();
  MVTools::showInterstitial();
  MVTools::MessageforAndorid("是否确定重新开始");
  EXPECT_EQ(host_->calls(),
            "exitGame\nrateWithTip\nrateWithTip\nopenApplicationMarket\nshowBannerAd\nhideBannerAd\n"
            "ShowInterstitial\nMessagedd:是否确定重新开始\n");
  // The logged Chinese says that the method exists (存在) or does not exist (不存在).
  EXPECT_TRUE(logged("Messagedd此函数存在"));
  EXPECT_FALSE(logged("exitGame此函数不存在"));
}

TEST_F(JniBridge, TheClipboardCrossesTheBridgeBothWaysAsTheSameCharacters) {
  EXPECT_EQ(MVTools::clipboardText(), "") << "an empty (null) clipboard";
  host_->setClipboard(u"# 周六\n53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79 🎉");
  EXPECT_EQ(MVTools::clipboardText(),
            "# 周六\n53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79 🎉");
  // This text is both written and read by the game's side, so equal errors could cancel out. The
  // reading half was checked above against UTF-16 text set directly in Java, which leaves the
  // writing half to be shown here.
  MVTools::setClipboardText("通关🎉");
  EXPECT_EQ(MVTools::clipboardText(), "通关🎉");
  EXPECT_EQ(host_->calls(), "getClipboardText\ngetClipboardText\nsetClipboardText\ngetClipboardText\n");
}

TEST_F(JniBridge, QuestionsArriveInJavaAsTheSameCharacters) {
  const struct {
    // The case with a NUL passes its length, 3, since a string built from the bare literal would
    // end after the "a".
    std::string utf8;
    std::u16string java;
  } texts[] = {
      {"这个操作将结束正在进行中的游戏，是否确定?", u"这个操作将结束正在进行中的游戏，是否确定?"},
      {"恭喜您已通关最高难度！", u"恭喜您已通关最高难度！"},
      {"通关🎉𠀀", u"通关🎉𠀀"},  // beyond the BMP: surrogate pairs in Java
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"", u""},
  };
  for (const auto& t : texts) {
    MVTools::MessageforAndorid(t.utf8);
    EXPECT_TRUE(host_->lastMessage() == t.java) << t.utf8;
  }
}

TEST_F(JniBridge, AnAcceptedQuestionIsAnsweredThroughTheRegisteredNative) {
  GameScene* board = dealBoard(1);
  ASSERT_NE(board, nullptr);
  host_->reset();
  host_->acceptQuestions(1);
  // The host answers while ask() is still running, on the same thread: C++ calls Java, which calls
  // the registered native. The results can therefore be read on the next line without waiting.
  DialogQuestions::ask(6);
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 1) << "the save ran from inside the host's dialog";
  EXPECT_EQ(host_->calls(), "Messagedd:是否确定存储？\n");
}

TEST_F(JniBridge, AnAnswerThatAsksAgainCrossesTheBridgeTwiceOver) {
  GameScene* board = dealBoard(4);
  ASSERT_NE(board, nullptr);
  host_->reset();
  // One acceptance for each question in the chain: the offer, then the congratulation that its
  // answer asks, while the first call into Java is still open.
  host_->acceptQuestions(2);
  DialogQuestions::ask(3);
  // At the highest level the harder-level offer answers with the congratulation, which is accepted.
  EXPECT_EQ(host_->calls(), "Messagedd:当前难度您已全部通关，是否挑战更高难度的题目?\nMessagedd:恭喜您已通关最高难度！\n");
  EXPECT_EQ(StoredKeys::dialogId().read(), 4);
  EXPECT_EQ(GameScene::getInstance(), board);
}

TEST_F(JniBridge, ARatingReportedByTheHostTurnsTheNextPromptIntoAnInterstitial) {
  // The report comes back through a native during rateWithUrl(), so rated() is already true when
  // rateWithTipad() chooses between the prompt and the interstitial.
  host_->rateWhenAsked(true);
  MVTools::rateWithUrl();
  EXPECT_TRUE(StoredKeys::rated().read());
  MVTools::rateWithTipad();
  EXPECT_EQ(host_->calls(), "rateWithTip\nShowInterstitial\n");
}

TEST_F(JniBridge, ATurnOfTheDeviceReportedByTheHostLaysTheBoardOutAgainAndKeepsTheGame) {
  GameScene* board = dealBoard(2);
  ASSERT_NE(board, nullptr);
  int x = -1, y = -1;
  firstBlank(board, x, y);
  ASSERT_GE(x, 0);
  // Fills one blank cell so that the board differs from a freshly dealt one; a layout that dealt
  // or cleared the game again would lose this number.
  board->m_nWriteNum[x][y] = board->m_nAnswerNums[x][y];
  host_->reset();
  host_->turnTo(1280, 720);
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(host_->calls(), "turnTo:1280x720\n");
  EXPECT_EQ(eng::Engine::get().windowSize(), (eng::Extent{1280, 720}));
  EXPECT_TRUE(board->landscape());
  host_->turnTo(640, 960);
  EXPECT_EQ(eng::Engine::get().windowSize(), (eng::Extent{640, 960}));
  EXPECT_FALSE(board->landscape());
  EXPECT_EQ(GameScene::getInstance(), board);
  EXPECT_EQ(board->m_nWriteNum[x][y], board->m_nAnswerNums[x][y]);
}

// A failed JNI lookup leaves a Java exception pending, and most JNI calls are not allowed until it
// is cleared, so find() has to clear it before returning null. exitGame exists but takes no text,
// so asking for it with a String signature counts as missing too.
TEST_F(JniBridge, MissingClassesAndMethodsAreNotFoundAndLeaveNoException) {
  JniHostMethods methods(javaVmForTests());
  EXPECT_EQ(methods.find(MVTools::kHostClassPath, "noSuchMethod", "()V"), nullptr);
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(methods.find(MVTools::kHostClassPath, "exitGame", "(Ljava/lang/String;)V"), nullptr);
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(methods.find("org/sudoku/game/NoSuchActivity", "exitGame", "()V"), nullptr);
  EXPECT_FALSE(env_->ExceptionCheck());
  MVTools::goEndGame();
  EXPECT_EQ(host_->calls(), "exitGame\n");
}

TEST_F(JniBridge, AJavaExceptionInTheHostIsClearedAndLogged) {
  JniHostMethods methods(javaVmForTests());
  auto failing = methods.find(MVTools::kHostClassPath, "failingMethod", "()V");
  ASSERT_NE(failing, nullptr);
  // A Java exception doesn't unwind C++ code: call() returns normally, and the exception would
  // stay pending for the next JNI call if it weren't cleared.
  failing->call();
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_TRUE(logged("jni: call of failingMethod raised a Java exception"));
  MVTools::openMarket();
  EXPECT_EQ(host_->calls(), "openApplicationMarket\n");
}

// JNI doesn't check arguments against the signature, so a call without the expected String would
// make the VM read a value that was never passed. Both mismatches, one argument too many and one
// too few, must end before Java is reached.
TEST_F(JniBridge, AMethodIsNeverCalledWithArgumentsItsSignatureDoesNotTake) {
  JniHostMethods methods(javaVmForTests());
  methods.find(MVTools::kHostClassPath, "exitGame", "()V")->call("text");
  methods.find(MVTools::kHostClassPath, "Messagedd", "(Ljava/lang/String;)V")->call();
  EXPECT_EQ(host_->calls(), "");
}

TEST_F(JniBridge, AThreadUnknownToTheVmIsAttachedForItsCall) {
  std::thread worker([] {
    MVTools::openMarket();
    // A thread attached to the VM must detach before it ends. The worker can't borrow env_,
    // because an environment is valid only on its own thread.
    javaVmForTests()->DetachCurrentThread();
  });
  worker.join();
  EXPECT_EQ(host_->calls(), "openApplicationMarket\n");
}

struct Conversion {
  std::string utf8;
  std::string modified;
};

// Prints bytes in hex, as some texts aren't valid UTF-8. Reading them as unsigned char keeps 0xFF
// as "ff" instead of a negative number.
void PrintTo(const Conversion& c, std::ostream* out) {
  for (unsigned char ch : c.utf8) *out << std::hex << static_cast<int>(ch) << ' ';
}

class ModifiedUtf8 : public ::testing::TestWithParam<Conversion> {};

// Each byte that can't be part of valid UTF-8 becomes its own U+FFFD (EF BF BD), so the overlong
// C0 AF gives two and the four bytes above U+10FFFF give four.
TEST_P(ModifiedUtf8, EncodesWhatNewStringUtfExpects) {
  EXPECT_EQ(JniHostMethods::toModifiedUtf8(GetParam().utf8), GetParam().modified);
}

// For U+1F389, taking off 0x10000 leaves 0xF389. Its upper bits, 0x3C, make the surrogate D83C and
// its lower ten, 0x389, make DF89; as three bytes each they are ED A0 BC and ED BE 89.
INSTANTIATE_TEST_SUITE_P(
    Texts, ModifiedUtf8,
    ::testing::Values(Conversion{"abc", "abc"},                                   // ASCII as it is
                      Conversion{"数独", "数独"},                                 // BMP as it is
                      Conversion{"é", "é"},                                       // two-byte form
                      Conversion{std::string("a\0b", 3), "a\xC0\x80" "b"},        // NUL in two bytes
                      Conversion{"\xF0\x9F\x8E\x89", "\xED\xA0\xBC\xED\xBE\x89"}, // U+1F389 as surrogates
                      Conversion{"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"}, // U+10FFFF
                      Conversion{"\xFF", "\xEF\xBF\xBD"},                         // not UTF-8
                      Conversion{"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},         // overlong '/'
                      Conversion{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
                      Conversion{"\xE6\x95", "\xEF\xBF\xBD\xEF\xBF\xBD"},         // cut short
                      Conversion{"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

// What GetStringUTFChars gives back reads as the text that was sent: surrogate pairs join again.
class ModifiedUtf8Back : public ::testing::TestWithParam<Conversion> {};

// The replaced bytes of the other table have no way back, so this one holds only texts that
// survive both directions.
TEST_P(ModifiedUtf8Back, DecodesWhatGetStringUtfCharsGives) {
  EXPECT_EQ(JniHostMethods::fromModifiedUtf8(GetParam().modified), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ModifiedUtf8Back,
    ::testing::Values(Conversion{"abc", "abc"}, Conversion{"数独", "数独"}, Conversion{"é", "é"},
                      Conversion{std::string("a\0b", 3), "a\xC0\x80" "b"},
                      Conversion{"\xF0\x9F\x8E\x89", "\xED\xA0\xBC\xED\xBE\x89"},
                      Conversion{"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
                      // A high surrogate with no low one after it is left as it came.
                      Conversion{"\xED\xA0\xBC" "x", "\xED\xA0\xBC" "x"}));

}  // namespace
