#include "main/ftp_curl.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

CURL* H(void* p) { return static_cast<CURL*>(p); }

void InizializzaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only a plain host name or IPv4 address may go into the URL: anything else
// (a user part, a path, a port) could send the login somewhere else.
bool HostValido(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return host.front() != '-';
}

size_t ScriviSuFile(char* dati, size_t dimensione, size_t n, void* file) {
  return std::fwrite(dati, dimensione, n, static_cast<FILE*>(file));
}

size_t LeggiDaFile(char* dati, size_t dimensione, size_t n, void* file) {
  FILE* f = static_cast<FILE*>(file);
  size_t letti = std::fread(dati, dimensione, n, f);
  if (letti == 0 && std::ferror(f)) return CURL_READFUNC_ABORT;
  return letti;
}

// Reports the bytes moved; a non-zero answer makes libcurl stop the exchange.
// libcurl calls it often while data moves and about once a second otherwise,
// waits for the server included, so a cancel is honoured within a second.
int Avanzamento(void* p, curl_off_t totaleRicevuti, curl_off_t ricevuti, curl_off_t totaleInviati,
                curl_off_t inviati) {
  auto* controllo = static_cast<ControlloTrasferimento*>(p);
  if (!controllo) return 0;
  if (totaleInviati > 0 || inviati > 0)
    controllo->Avanza(inviati, totaleInviati);
  else
    controllo->Avanza(ricevuti, totaleRicevuti);
  return controllo->Annullato() ? 1 : 0;
}

}  // namespace

ClienteFtpCurl::ClienteFtpCurl(FonteLoginTrasferimento& login, TempiFtp tempi) : login_(login), tempi_(tempi) {
  InizializzaCurl();
}

ClienteFtpCurl::~ClienteFtpCurl() {
  Disconnetti();
  DimenticaLogin();
}

void ClienteFtpCurl::DimenticaLogin() {
  std::fill(password_.begin(), password_.end(), '\0');
  password_.clear();
  utente_.clear();
  preparato_ = false;
}

bool ClienteFtpCurl::Prepara() {
  DimenticaLogin();
  if (!login_.Login(utente_, password_)) {
    DimenticaLogin();
    errore_ = "nessun login";
    return false;
  }
  porta_ = login_.Porta();
  preparato_ = true;
  return true;
}

std::string ClienteFtpCurl::Url(const std::string& remoto) const {
  std::string url = "ftp://" + host_ + ":" + std::to_string(porta_) + "/";
  if (!remoto.empty()) {
    char* nome = curl_easy_escape(H(curl_), remoto.c_str(), static_cast<int>(remoto.size()));
    if (nome) {
      url += nome;
      curl_free(nome);
    }
  }
  return url;
}

bool ClienteFtpCurl::Esegui() {
  static thread_local char buffer[CURL_ERROR_SIZE];
  buffer[0] = '\0';
  if (controllo_) controllo_->Avanza(0, 0);
  curl_easy_setopt(H(curl_), CURLOPT_XFERINFODATA, controllo_);
  curl_easy_setopt(H(curl_), CURLOPT_ERRORBUFFER, buffer);
  CURLcode r = curl_easy_perform(H(curl_));
  curl_easy_setopt(H(curl_), CURLOPT_ERRORBUFFER, nullptr);
  if (r == CURLE_OK) {
    errore_.clear();
    return true;
  }
  errore_ = buffer[0] ? std::string(buffer) : std::string(curl_easy_strerror(r));
  if (r == CURLE_ABORTED_BY_CALLBACK) errore_ = "annullato";
  if (r == CURLE_LOGIN_DENIED) login_.LoginRifiutato();
  return false;
}

bool ClienteFtpCurl::Connetti(const std::string& host) {
  Disconnetti();
  if (!HostValido(host)) {
    DimenticaLogin();
    errore_ = "indirizzo non valido";
    return false;
  }
  if (!preparato_ && !Prepara()) return false;
  std::string utente = std::move(utente_), password = std::move(password_);
  DimenticaLogin();
  curl_ = curl_easy_init();
  if (!curl_) {
    std::fill(password.begin(), password.end(), '\0');
    return false;
  }
  host_ = host;
  if (porta_ < 1 || porta_ > 65535) porta_ = 21;

  CURL* c = H(curl_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, utente.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  // Active mode: the panel connects back to the address of the control
  // connection; plain PORT, which every panel firmware understands.
  curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
  // ASCII type, with the bytes kept as they travel: libcurl would turn the
  // CR LF of an ASCII download into LF here, so it is left in binary mode and
  // the type is switched to ASCII just before each transfer.
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  // No SIZE before a download: servers refuse it in ASCII type.
  curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  tipoAscii_ = curl_slist_append(nullptr, "TYPE A");
  if (!tipoAscii_) {
    Disconnetti();
    return false;
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, tempi_.connessioneMs);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, tempi_.rispostaSecondi);
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, tempi_.attesaDatiMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, tempi_.secondiSenzaDati);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, tempi_.secondiMassimi);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Avanzamento);
  // The login was copied by libcurl: no second copy stays here.
  std::fill(password.begin(), password.end(), '\0');

  // Connect and log in without moving a file; the transfers that follow
  // reuse this control connection.
  curl_easy_setopt(c, CURLOPT_URL, Url("").c_str());
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (!Esegui()) {
    Disconnetti();
    return false;
  }
  curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
  return true;
}

bool ClienteFtpCurl::Scarica(const std::string& remoto, const std::string& locale) {
  if (!curl_) return false;
  // A new file only: an existing one (or a link put in its place) makes the
  // download fail instead of being overwritten.
  int fd = ::open(locale.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    errore_ = "il file locale esiste o non si può creare";
    return false;
  }
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(locale.c_str());
    return false;
  }
  CURL* c = H(curl_);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(c, CURLOPT_PREQUOTE, static_cast<curl_slist*>(tipoAscii_));
  curl_easy_setopt(c, CURLOPT_URL, Url(remoto).c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ScriviSuFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
  bool ok = Esegui();
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) ok = false;
  if (std::fclose(f) != 0) ok = false;
  // Half a file is never left to be taken for the panel's.
  if (!ok) ::unlink(locale.c_str());
  return ok;
}

bool ClienteFtpCurl::Carica(const std::string& locale, const std::string& remoto) {
  if (!curl_) return false;
  FILE* f = std::fopen(locale.c_str(), "rbe");
  if (!f) {
    errore_ = "il file locale non si può leggere";
    return false;
  }
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0) {
    std::fclose(f);
    return false;
  }
  CURL* c = H(curl_);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_PREQUOTE, static_cast<curl_slist*>(tipoAscii_));
  curl_easy_setopt(c, CURLOPT_URL, Url(remoto).c_str());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, LeggiDaFile);
  curl_easy_setopt(c, CURLOPT_READDATA, f);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  bool ok = Esegui();
  curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, nullptr);
  std::fclose(f);
  return ok;
}

void ClienteFtpCurl::Disconnetti() {
  if (curl_) {
    // After a cancel the QUIT below must not wait long for a slow server.
    if (controllo_ && controllo_->Annullato()) curl_easy_setopt(H(curl_), CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
    curl_easy_cleanup(H(curl_));  // says QUIT on a connection still open
    curl_ = nullptr;
  }
  if (tipoAscii_) {
    curl_slist_free_all(static_cast<curl_slist*>(tipoAscii_));
    tipoAscii_ = nullptr;
  }
}
