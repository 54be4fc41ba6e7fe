// Signed Windows issues, with a certificate each run makes for itself
// (openssl) and Debian's osslsigncode, as the README tells authors to sign:
// a bound demo signed afterwards verifies, runs under wine as the unsigned
// one does, and inspect calls it sound; binding onto a signed reader takes
// the reader's signature off the copy, says so, and gives the bytes of
// binding onto the reader as it was before it was signed.
#include <gtest/gtest.h>

#include <string>

#include "e2e/whole_issue_runs.h"
#include "windows/wine.h"

namespace {

class SigningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult made = run_process(
        {QUIRE_OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder_.path("key.pem"),
         "-out", folder_.path("cert.pem"), "-days", "2", "-subj", "/CN=quire test signer", "-addext",
         "extendedKeyUsage=codeSigning"});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // osslsigncode sign, as the README shows it.
  ProcessResult sign(const std::string& in, const std::string& out) {
    return run_process({QUIRE_OSSLSIGNCODE, "sign", "-certs", folder_.path("cert.pem"), "-key",
                        folder_.path("key.pem"), "-n", "quire demo", "-in", in, "-out", out});
  }
  ProcessResult verify(const std::string& file) {
    return run_process({QUIRE_OSSLSIGNCODE, "verify", "-CAfile", folder_.path("cert.pem"), "-in", file});
  }

  E2eFolder folder_;
  const WholeIssueRun kDemo{"demo", "", {}, "", 1, ""};
};

TEST_F(SigningTest, ABoundIssueSignedAfterwardsVerifiesRunsAndIsSound) {
  const std::string demo = bind_whole_issue(kDemo, folder_, "windows", "demo.exe");
  ASSERT_FALSE(demo.empty());
  const ProcessResult signing = sign(demo, folder_.path("signed.exe"));
  ASSERT_EQ(signing.status, 0) << signing.out << signing.err;
  const ProcessResult verified = verify(folder_.path("signed.exe"));
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_NE(verified.out.find("Signature verification: ok"), std::string::npos) << verified.out;

  const ProcessResult inspected = run_process({quire_bind_path(), "inspect", folder_.path("signed.exe")});
  EXPECT_EQ(inspected.status, 0) << inspected.out;
  EXPECT_NE(inspected.out.find("\nsound: "), std::string::npos) << inspected.out;

  // The signed copy shows what the unsigned one shows.
  auto script = [](const std::string& name) {
    return "key 1\nsnap " + name + "-1.png\nkey alt+a\nsnap " + name + "-2.png\nkey esc\nkey esc\n";
  };
  const ProcessResult plain = run_windows_reader(folder_, demo, script("plain"));
  const ProcessResult run = run_windows_reader(folder_, folder_.path("signed.exe"), script("signed"));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.out, plain.out);
  for (const char* n : {"-1.png", "-2.png"})
    EXPECT_TRUE(file_bytes(folder_.path(std::string("signed") + n)) == file_bytes(folder_.path(std::string("plain") + n)))
        << n;
}

TEST_F(SigningTest, BindingOntoASignedReaderTakesItsSignatureOff) {
  ASSERT_EQ(sign(windows_reader_path(), folder_.path("signed-quire.exe")).status, 0);
  ASSERT_EQ(verify(folder_.path("signed-quire.exe")).status, 0);
  const std::string linux_demo = bind_whole_issue(kDemo, folder_, "linux", "demo");
  const std::string plain = bind_whole_issue(kDemo, folder_, "windows", "plain.exe");
  ASSERT_FALSE(linux_demo.empty());
  ASSERT_FALSE(plain.empty());
  const ProcessResult r = run_process({quire_bind_path(), "rebind", linux_demo, "-o", folder_.path("onto-signed.exe"),
                                       "--target", "windows", "--reader", folder_.path("signed-quire.exe")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("quire-bind: note: " + folder_.path("signed-quire.exe") + " is signed: the signature is "
                       "taken off the bound copy"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(file_bytes(folder_.path("onto-signed.exe")) == file_bytes(plain));
  EXPECT_NE(verify(folder_.path("onto-signed.exe")).status, 0) << "a signature left on the bound copy";
  // Signed again, the bound copy verifies.
  ASSERT_EQ(sign(folder_.path("onto-signed.exe"), folder_.path("resigned.exe")).status, 0);
  EXPECT_EQ(verify(folder_.path("resigned.exe")).status, 0);
}

}  // namespace
