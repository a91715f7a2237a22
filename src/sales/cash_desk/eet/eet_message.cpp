/*
 * Builds the signed SOAP request for one sale. The sale's key fields are signed to give the PKP,
 * and the BKP is derived from that signature; both go into the sale element, which goes into the
 * body. The body's digest enters the SignedInfo, which is signed in turn, and the envelope is put
 * together last. No XML canonicalizer is run: the text is written in canonical form from the
 * start, so attribute order, quoting and the explicit end tags are part of what is signed and must
 * not be changed on one side alone.
 */
#include "sales/cash_desk/eet/eet_message.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

#include "base/text/code_page_literal.h"
#include "base/text/xml_text.h"
#include "sales/cash_desk/eet/eet_values.h"

namespace kavlen {

namespace {

// This address and the algorithm names below become part of signed text, so they must stay exact
// to the character.
constexpr const char* kWsuNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr const char* kWsseNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr const char* kExcC14n = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr const char* kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr const char* kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr const char* kDsNamespace = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kBase64Encoding =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
constexpr const char* kX509v3 =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3";

// Escaping follows the canonical rules for attributes, because the same text is both digested and
// sent.
void Attr(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += XmlCanonicalAttribute(value);
    out += '"';
}

// An empty value leaves the attribute out altogether instead of writing an empty one.
void OptionalAttr(std::string& out, const char* name, const std::string& value) {
    if (!value.empty()) Attr(out, name, value);
}

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// EVP_DigestSign is called twice: with a null buffer it reports the largest possible length, then
// it signs and reports the real one. A 2048-bit RSA key gives 256 bytes.
bool SignSha256(EVP_PKEY* key, const std::string& text, std::string& signature) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        return false;
    signature.assign(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        return false;
    signature.resize(length);
    return true;
}

// Returns raw bytes, not text: 32 for SHA-256 and 20 for SHA-1.
std::string Digest(const EVP_MD* md, const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string LowerHex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a negative char shifted right would index outside the digit
    // table.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

// The result holds the closing tag but no opening one. The caller writes that itself, with
// namespace declarations for the signed form and without them for the envelope.
std::string SignedInfoContent(const std::string& digestValue) {
    std::string out;
    out += "<ds:CanonicalizationMethod Algorithm=\"";
    out += kExcC14n;
    out += "\"><ec:InclusiveNamespaces xmlns:ec=\"";
    out += kExcC14n;
    // Listing "soap" makes its declaration part of the canonical SignedInfo although no element
    // there uses the prefix. The signed form in BuildEetRequest declares it for this reason.
    out += "\" PrefixList=\"soap\"></ec:InclusiveNamespaces></ds:CanonicalizationMethod>";
    out += "<ds:SignatureMethod Algorithm=\"";
    out += kRsaSha256;
    out += "\"></ds:SignatureMethod>";
    out += "<ds:Reference URI=\"#";
    // Must equal the wsu:Id of the body, since the receiver finds the digested element by it.
    out += kBodyId;
    out += "\"><ds:Transforms><ds:Transform Algorithm=\"";
    out += kExcC14n;
    out += "\"><ec:InclusiveNamespaces xmlns:ec=\"";
    out += kExcC14n;
    out += "\" PrefixList=\"\"></ec:InclusiveNamespaces></ds:Transform></ds:Transforms>";
    out += "<ds:DigestMethod Algorithm=\"";
    out += kSha256;
    out += "\"></ds:DigestMethod><ds:DigestValue>";
    out += digestValue;
    out += "</ds:DigestValue></ds:Reference></ds:SignedInfo>";
    return out;
}

}  // namespace

std::string Base64OneLine(const std::string& bytes) {
    // The extra character is for the NUL that EVP_EncodeBlock writes. A 256-byte signature needs 4
    // * 86 = 344 characters, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// Each line ends in a newline, the last one too: 344 characters give five lines of 64 and one of
// 24. Empty input gives empty text.
std::string Base64Lines(const std::string& bytes) {
    std::string line = Base64OneLine(bytes), out;
    for (std::size_t i = 0; i < line.size(); i += 64) {
        out += line.substr(i, 64);
        out += '\n';
    }
    return out;
}

// The order of the six fields and the bars between them are what gets signed. The values must be
// the same strings that TrzbaElement writes, or the PKP would not fit the data sent.
std::string PkpPlainText(const TrzbaDataType& d) {
    return d.dic_popl + "|" + std::to_string(d.id_provoz) + "|" + d.id_pokl + "|" + d.porad_cis +
           "|" + d.dat_trzby + "|" + d.celk_trzba;
}

std::string BkpFromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        // A dash goes before every eighth digit except the first, so 40 digits become five groups
        // and 44 characters, with no dash at either end.
        if (i > 0 && i % 8 == 0) out += '-';
        out += hex[i];
    }
    return out;
}

// Attributes are written in alphabetical order, as canonical XML demands for names without a
// namespace. A new one has to go in at its sorted place.
std::string TrzbaElement(const TrzbaType& trzba, const std::string& pkp, const std::string& bkp) {
    const TrzbaHlavickaType& h = trzba.Hlavicka;
    const TrzbaDataType& d = trzba.Data;
    std::string out = "<Trzba xmlns=\"";
    out += kEetNamespace;
    out += "\"><Hlavicka";
    Attr(out, "dat_odesl", h.dat_odesl);
    // Written only for a verification request; prvni_zaslani, by contrast, is stated either way.
    if (h.overeni) Attr(out, "overeni", "true");
    Attr(out, "prvni_zaslani", h.prvni_zaslani ? "true" : "false");
    Attr(out, "uuid_zpravy", h.uuid_zpravy);
    // Canonical XML has no self-closing tags, so even an empty element gets its end tag.
    out += "></Hlavicka><Data";
    OptionalAttr(out, "celk_trzba", d.celk_trzba);
    OptionalAttr(out, "cerp_zuct", d.cerp_zuct);
    OptionalAttr(out, "cest_sluz", d.cest_sluz);
    OptionalAttr(out, "dan1", d.dan1);
    OptionalAttr(out, "dan2", d.dan2);
    OptionalAttr(out, "dan3", d.dan3);
    OptionalAttr(out, "dat_trzby", d.dat_trzby);
    OptionalAttr(out, "dic_popl", d.dic_popl);
    OptionalAttr(out, "dic_poverujiciho", d.dic_poverujiciho);
    OptionalAttr(out, "id_pokl", d.id_pokl);
    // A number has no empty state, so this attribute and rezim are written even when they are 0.
    Attr(out, "id_provoz", std::to_string(d.id_provoz));
    OptionalAttr(out, "porad_cis", d.porad_cis);
    OptionalAttr(out, "pouzit_zboz1", d.pouzit_zboz1);
    OptionalAttr(out, "pouzit_zboz2", d.pouzit_zboz2);
    OptionalAttr(out, "pouzit_zboz3", d.pouzit_zboz3);
    Attr(out, "rezim", std::to_string(d.rezim));
    OptionalAttr(out, "urceno_cerp_zuct", d.urceno_cerp_zuct);
    OptionalAttr(out, "zakl_dan1", d.zakl_dan1);
    OptionalAttr(out, "zakl_dan2", d.zakl_dan2);
    OptionalAttr(out, "zakl_dan3", d.zakl_dan3);
    OptionalAttr(out, "zakl_nepodl_dph", d.zakl_nepodl_dph);
    out += "></Data><KontrolniKody><pkp cipher=\"RSA2048\" digest=\"SHA256\" encoding=\"base64\">";
    out += pkp;
    out += "</pkp><bkp digest=\"SHA1\" encoding=\"base16\">";
    out += bkp;
    out += "</bkp></KontrolniKody></Trzba>";
    return out;
}

bool BuildEetRequest(const TrzbaType& trzba, const EetCredentials& credentials, EetRequest& r,
                     std::string& error) {
    // Clears the results of an earlier call. After a failure the steps finished so far remain in
    // r, but the envelope is still empty.
    r = EetRequest{};
    r.pkpPlain = PkpPlainText(trzba.Data);
    if (!SignSha256(credentials.key.get(), r.pkpPlain, r.pkpSignature)) {
        ERR_clear_error();
        error = "EET: podpis kódu PKP se nezdařil."_kam;
        return false;
    }
    r.pkp = Base64OneLine(r.pkpSignature);
    // The digest is taken over the raw signature bytes, not over their Base64 text. Its 20 bytes
    // become 40 hex digits.
    r.bkpHex = LowerHex(Digest(EVP_sha1(), r.pkpSignature));
    r.bkp = BkpFromHex(r.bkpHex);

    const std::string trzbaText = TrzbaElement(trzba, r.pkp, r.bkp);
    // Shared by the digested body and the sent one, so that the two cannot drift apart. It
    // includes the bracket that closes the start tag.
    std::string bodyAttrs =
        std::string(" xmlns:wsu=\"") + kWsuNamespace + "\" wsu:Id=\"" + kBodyId + "\">";
    // Canonicalized on its own, the body has to carry the soap declaration that it inherits from
    // the envelope when sent. This is the one difference between the two forms.
    r.bodyCanonical = std::string("<soap:Body xmlns:soap=\"") + kSoapNamespace + "\"" + bodyAttrs +
                      trzbaText + "</soap:Body>";
    r.bodyDigest = Digest(EVP_sha256(), r.bodyCanonical);
    r.digestValue = Base64OneLine(r.bodyDigest);

    const std::string signedInfo = SignedInfoContent(r.digestValue);
    // The ds and soap declarations are spelled out here, in sorted order, because the canonical
    // form shows them on this element; in the envelope they come from the enclosing elements.
    r.signedInfoCanonical = std::string("<ds:SignedInfo xmlns:ds=\"") + kDsNamespace +
                            "\" xmlns:soap=\"" + kSoapNamespace + "\">" + signedInfo;
    if (!SignSha256(credentials.key.get(), r.signedInfoCanonical, r.signature)) {
        ERR_clear_error();
        error = "EET: podpis zprávy se nezdařil."_kam;
        return false;
    }
    r.signatureValue = Base64OneLine(r.signature);

    std::string& e = r.envelope;
    e = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    e += std::string("<soap:Envelope xmlns:soap=\"") + kSoapNamespace + "\">";
    // A second prefix bound to the same namespace as soap, so the header still belongs to the
    // envelope. It lies outside both signed parts.
    e += std::string("<SOAP-ENV:Header xmlns:SOAP-ENV=\"") + kSoapNamespace + "\">";
    e += std::string("<wsse:Security xmlns:wsse=\"") + kWsseNamespace + "\" xmlns:wsu=\"" +
         kWsuNamespace + "\" soap:mustUnderstand=\"1\">";
    // The Id "X509" is the target of the "#X509" reference in KeyInfo, which tells the receiver
    // which certificate verifies the signature.
    e += std::string("<wsse:BinarySecurityToken EncodingType=\"") + kBase64Encoding +
         "\" wsu:Id=\"X509\" ValueType=\"" + kX509v3 + "\">";
    e += credentials.CertificateToken();
    e += "</wsse:BinarySecurityToken>";
    // Reuses the very text that was signed, with a bare start tag, since the declarations are
    // already in scope.
    e +=
        std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\"><ds:SignedInfo>" + signedInfo;
    e += "<ds:SignatureValue>" + r.signatureValue + "</ds:SignatureValue>";
    e +=
        std::string(
            "<ds:KeyInfo><wsse:SecurityTokenReference><wsse:Reference URI=\"#X509\" ValueType=\"") +
        kX509v3 + "\"></wsse:Reference></wsse:SecurityTokenReference></ds:KeyInfo></ds:Signature>";
    e += "</wsse:Security></SOAP-ENV:Header>";
    e += "<soap:Body" + bodyAttrs + trzbaText + "</soap:Body>";
    // The line end follows the root element and so lies outside the signed parts.
    e += "</soap:Envelope>\r\n";
    return true;
}

}  // namespace kavlen
