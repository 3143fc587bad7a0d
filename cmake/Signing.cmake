# Code signing: the publisher keys the updater trusts, and the signing of the code it downloads.
#
# The updater runs a downloaded plug-in or installer kit only when it carries an intact Authenticode
# signature by a pinned publisher key (SHA-256 of the key's DER SubjectPublicKeyInfo). This build signs the
# reference plug-in and kit after linking with KESTROVA_SIGNING_KEY / KESTROVA_SIGNING_CERT; by default
# that is a test publisher made once in the build folder (never committed), and the updater pins it.

find_program(KESTROVA_OPENSSL openssl REQUIRED)
if(KESTROVA_WINDOWS)
  find_program(KESTROVA_OSSLSIGNCODE osslsigncode REQUIRED)
  find_program(KESTROVA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # the system's, as the tests use
endif()

set(KESTROVA_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
set(KESTROVA_TEST_SIGNING_KEY ${KESTROVA_SIGNING_DIR}/test-publisher.key)
set(KESTROVA_SIGNING_KEY ${KESTROVA_TEST_SIGNING_KEY} CACHE FILEPATH
    "Private key (PEM, unencrypted) that signs the reference plug-in and kit")
set(KESTROVA_SIGNING_CERT ${KESTROVA_SIGNING_DIR}/test-publisher.crt CACHE FILEPATH
    "Certificate (PEM) of KESTROVA_SIGNING_KEY")
set(KESTROVA_PUBLISHER_KEYS "" CACHE STRING
    "Pinned publisher keys: SHA-256 of each publisher's public key, hexadecimal, ';' or ',' separated; empty: the key of KESTROVA_SIGNING_CERT")

# kestrova_signing_identity(<key> <cert> <subject>): a self-signed code-signing certificate for <key>,
# each made only when missing (a new RSA key when <key> is missing too).
function(kestrova_signing_identity key cert subject)
  if(EXISTS ${cert})
    return()
  endif()
  get_filename_component(folder ${cert} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  set(config ${KESTROVA_SIGNING_DIR}/codesign.cnf)
  file(WRITE ${config} "[req]\ndistinguished_name = dn\n[dn]\n[codesign]\n"
       "basicConstraints = critical,CA:FALSE\nkeyUsage = critical,digitalSignature\n"
       "extendedKeyUsage = codeSigning\nsubjectKeyIdentifier = hash\n")
  if(EXISTS ${key})
    set(keyArgs -key ${key})
  else()
    set(keyArgs -newkey rsa:3072 -nodes -keyout ${key})
  endif()
  execute_process(
    COMMAND ${KESTROVA_OPENSSL} req -x509 ${keyArgs} -out ${cert} -days 3650 -subj ${subject}
            -config ${config} -extensions codesign
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "Cannot make the signing certificate ${cert}: ${error}")
  endif()
endfunction()

# kestrova_expired_identity(<key> <cert> <subject>): a self-signed code-signing certificate for <key> that
# was valid in 2020 only, made only when missing.
function(kestrova_expired_identity key cert subject)
  if(EXISTS ${cert})
    return()
  endif()
  set(work ${KESTROVA_SIGNING_DIR}/expired-ca)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  file(WRITE ${work}/index.txt "")
  file(WRITE ${work}/serial "1000\n")
  file(WRITE ${work}/ca.cnf "[ca]\ndefault_ca = dated\n[dated]\ndatabase = index.txt\nserial = serial\n"
       "new_certs_dir = .\ndefault_md = sha256\npolicy = any\nunique_subject = no\n[any]\n"
       "commonName = supplied\n[req]\ndistinguished_name = dn\n[dn]\n[codesign]\n"
       "basicConstraints = critical,CA:FALSE\nkeyUsage = critical,digitalSignature\n"
       "extendedKeyUsage = codeSigning\nsubjectKeyIdentifier = hash\n")
  execute_process(
    COMMAND ${KESTROVA_OPENSSL} req -new -key ${key} -subj ${subject} -config ca.cnf -out request.csr
    WORKING_DIRECTORY ${work} OUTPUT_QUIET ERROR_QUIET)
  execute_process(
    COMMAND ${KESTROVA_OPENSSL} ca -batch -config ca.cnf -selfsign -keyfile ${key} -in request.csr
            -startdate 20200101000000Z -enddate 20210101000000Z -extensions codesign -extfile ca.cnf -out ${cert}
    WORKING_DIRECTORY ${work} RESULTS_VARIABLE results OUTPUT_QUIET ERROR_VARIABLE error)
  if(results MATCHES "[1-9]" OR NOT EXISTS ${cert})
    message(FATAL_ERROR "Cannot make the expired signing certificate ${cert}: ${error}")
  endif()
  file(REMOVE_RECURSE ${work})
endfunction()

# kestrova_key_pin(<cert> <var>): the pin of the certificate's public key, 64 lower-case hex digits.
function(kestrova_key_pin cert var)
  execute_process(
    COMMAND ${KESTROVA_OPENSSL} x509 -in ${cert} -pubkey -noout
    COMMAND ${KESTROVA_OPENSSL} pkey -pubin -outform DER
    COMMAND ${KESTROVA_OPENSSL} dgst -sha256 -r
    OUTPUT_VARIABLE digest RESULTS_VARIABLE results ERROR_VARIABLE error)
  string(SUBSTRING "${digest}" 0 64 pin)
  if(results MATCHES "[1-9]" OR NOT pin MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "Cannot read the public key of ${cert}: ${error}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cert})
  set(${var} ${pin} PARENT_SCOPE)
endfunction()

if(KESTROVA_SIGNING_KEY STREQUAL KESTROVA_TEST_SIGNING_KEY)
  kestrova_signing_identity(${KESTROVA_SIGNING_KEY} ${KESTROVA_SIGNING_CERT}
                            "/CN=Kestrova Test Publisher/O=Kestrova Updater build")
elseif(NOT EXISTS ${KESTROVA_SIGNING_KEY} OR NOT EXISTS ${KESTROVA_SIGNING_CERT})
  message(FATAL_ERROR "KESTROVA_SIGNING_KEY and KESTROVA_SIGNING_CERT must name existing files")
endif()
kestrova_key_pin(${KESTROVA_SIGNING_CERT} KESTROVA_SIGNER_PIN)

# The pins as the program reads them (comma-separated: a ';' would split a compile definition).
if(KESTROVA_PUBLISHER_KEYS STREQUAL "")
  set(KESTROVA_PINNED_KEYS ${KESTROVA_SIGNER_PIN})
else()
  string(REGEX REPLACE "[;, \t]+" "," KESTROVA_PINNED_KEYS "${KESTROVA_PUBLISHER_KEYS}")
  string(REGEX REPLACE "^,|,$" "" KESTROVA_PINNED_KEYS "${KESTROVA_PINNED_KEYS}")
  string(REPLACE "," ";" entries "${KESTROVA_PINNED_KEYS}")
  foreach(entry IN LISTS entries)
    string(LENGTH "${entry}" length)
    if(NOT entry MATCHES "^[0-9a-fA-F]+$" OR NOT length EQUAL 64)
      message(FATAL_ERROR "KESTROVA_PUBLISHER_KEYS: '${entry}' is not 64 hexadecimal digits")
    endif()
  endforeach()
endif()
message(STATUS "Pinned publisher keys: ${KESTROVA_PINNED_KEYS}")

# kestrova_sign_after_link(<target>...): signs each target's file every time it is linked, and links it
# again when the signing key or certificate changes.
function(kestrova_sign_after_link)
  foreach(target IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KESTROVA_SIGNING_KEY} ${KESTROVA_SIGNING_CERT})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${KESTROVA_OSSLSIGNCODE} sign -certs ${KESTROVA_SIGNING_CERT} -key ${KESTROVA_SIGNING_KEY} -h sha256
              -n ${target} -in $<TARGET_FILE:${target}> -out $<TARGET_FILE:${target}>.signed
      COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${target}>.signed $<TARGET_FILE:${target}>
      VERBATIM)
  endforeach()
endfunction()

# The other publishers the tests need: a foreign one, and a renewed certificate of the signing key.
set(KESTROVA_FOREIGN_SIGNING_KEY ${KESTROVA_SIGNING_DIR}/foreign-publisher.key)
set(KESTROVA_FOREIGN_SIGNING_CERT ${KESTROVA_SIGNING_DIR}/foreign-publisher.crt)
set(KESTROVA_RENEWED_SIGNING_CERT ${KESTROVA_SIGNING_DIR}/renewed-publisher.crt)
set(KESTROVA_EXPIRED_SIGNING_CERT ${KESTROVA_SIGNING_DIR}/expired-publisher.crt)

# kestrova_signed_variants(<target> <file name> <folder>): beside the signed <target> (whose file is
# <file name>), the forms in which code must be refused or still accepted, each as <folder>/<variant>/<file
# name>: "unsigned", "foreign" (signed by another publisher), "altered" (a byte of code changed after
# signing), "forged" (altered, with the file digest inside the signature updated to match), "broken" (a
# byte of the signature value changed), "renewed" (signed by a renewed certificate of the same key),
# "expired" (signed by a certificate of the same key that expired before, with no time-stamp),
# "padded" (bytes hidden inside the signature's entry, which still verifies), "appended" (bytes after
# the signature) and "stamped" (the expired one with a time-stamp from its validity period, whose own
# signature is not a real one, added as a countersignature: for the platform's check to weigh).
function(kestrova_signed_variants target name folder)
  kestrova_signing_identity(${KESTROVA_FOREIGN_SIGNING_KEY} ${KESTROVA_FOREIGN_SIGNING_CERT}
                            "/CN=Kestrova Foreign Publisher")
  kestrova_signing_identity(${KESTROVA_SIGNING_KEY} ${KESTROVA_RENEWED_SIGNING_CERT}
                            "/CN=Kestrova Test Publisher/O=Kestrova Updater build, renewed")
  kestrova_expired_identity(${KESTROVA_SIGNING_KEY} ${KESTROVA_EXPIRED_SIGNING_CERT} "/CN=Kestrova Test Publisher")
  set(outputs)
  set(folders)
  foreach(variant unsigned foreign altered forged broken renewed expired padded appended stamped)
    list(APPEND outputs ${folder}/${variant}/${name})
    list(APPEND folders ${folder}/${variant})
  endforeach()
  set(unsigned ${folder}/unsigned/${name})
  set(sign ${KESTROVA_OSSLSIGNCODE} sign -h sha256 -in ${unsigned})
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${outputs}
    COMMAND ${KESTROVA_OSSLSIGNCODE} remove-signature -in $<TARGET_FILE:${target}> -out ${unsigned}
    COMMAND ${sign} -certs ${KESTROVA_FOREIGN_SIGNING_CERT} -key ${KESTROVA_FOREIGN_SIGNING_KEY}
            -out ${folder}/foreign/${name}
    COMMAND ${sign} -certs ${KESTROVA_RENEWED_SIGNING_CERT} -key ${KESTROVA_SIGNING_KEY} -out ${folder}/renewed/${name}
    COMMAND ${sign} -certs ${KESTROVA_EXPIRED_SIGNING_CERT} -key ${KESTROVA_SIGNING_KEY} -out ${folder}/expired/${name}
    COMMAND ${KESTROVA_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/tamper_signed.py $<TARGET_FILE:${target}>
            ${folder}/expired/${name} ${folder} ${name}
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/cmake/tamper_signed.py
    VERBATIM)
  add_custom_target(${target}_signed_variants ALL DEPENDS ${outputs})
endfunction()
