/*
 * Gathers the table headers and then names what they declare in three list macros: real tables,
 * aliases and text files. Each list takes a macro and applies it to every entry, so one list can
 * generate different code for different callers. Tables.cpp passes macros that expand to the
 * definitions, which keeps the declarations in the headers and the definitions in one source file.
 * A new table therefore needs both an include here and an entry in the matching list; with the
 * include alone it is declared, but Tables.cpp defines nothing for it.
 */
#pragma once
// Every table of the data library: the real tables, their aliases (each with
// a buffer of its own) and the text work files.

#include "data/tables/APBATCH.h"
#include "data/tables/APDETAIL.h"
#include "data/tables/APDETB.h"
#include "data/tables/APDETPMB.h"
#include "data/tables/APDETPMT.h"
#include "data/tables/APHIST.h"
#include "data/tables/APINV.h"
#include "data/tables/APINVB.h"
#include "data/tables/APINVPMB.h"
#include "data/tables/APINVPMT.h"
#include "data/tables/APLIEN.h"
#include "data/tables/APLIMITS.h"
#include "data/tables/APVENDOR.h"
#include "data/tables/ARBATCH.h"
#include "data/tables/ARBATCHR.h"
#include "data/tables/ARCCARD.h"
#include "data/tables/ARCUST.h"
#include "data/tables/ARDETAIL.h"
#include "data/tables/ARDETB.h"
#include "data/tables/ARINV.h"
#include "data/tables/ARINVB.h"
#include "data/tables/ARINVPRT.h"
#include "data/tables/ARINVREC.h"
#include "data/tables/ARLIMITS.h"
#include "data/tables/ARRCPT.h"
#include "data/tables/ARRCPTB.h"
#include "data/tables/ARRETREC.h"
#include "data/tables/ARSHIPTO.h"
#include "data/tables/ARTCODE.h"
#include "data/tables/ARZIPTAX.h"
#include "data/tables/CONTACT.h"
#include "data/tables/CONTROL.h"
#include "data/tables/DROPLIST.h"
#include "data/tables/EMAILLOG.h"
#include "data/tables/EQHEADER.h"
#include "data/tables/EQPRIOR.h"
#include "data/tables/EQPRIORM.h"
#include "data/tables/EXPORT.h"
#include "data/tables/GLAMORT.h"
#include "data/tables/GLBAL.h"
#include "data/tables/GLCGMEM.h"
#include "data/tables/GLCGROUP.h"
#include "data/tables/GLDEP.h"
#include "data/tables/GLDEPMEM.h"
#include "data/tables/GLDEPR.h"
#include "data/tables/GLFISCAL.h"
#include "data/tables/GLGROUP.h"
#include "data/tables/GLGRPMEM.h"
#include "data/tables/GLLOAN.h"
#include "data/tables/GLMASTER.h"
#include "data/tables/GLREC.h"
#include "data/tables/GLRECTRN.h"
#include "data/tables/GLSTMT.h"
#include "data/tables/GLSUBACT.h"
#include "data/tables/GLTRANS.h"
#include "data/tables/GLTRANSALIAS.h"
#include "data/tables/IMAGEDATA.h"
#include "data/tables/IMAGES.h"
#include "data/tables/IMPORT.h"
#include "data/tables/IMPORT3.h"
#include "data/tables/INASHD.h"
#include "data/tables/INASMBLY.h"
#include "data/tables/INCNVRT.h"
#include "data/tables/INMASTER.h"
#include "data/tables/INMASTERALIAS.h"
#include "data/tables/INPRICE.h"
#include "data/tables/INTICKET.h"
#include "data/tables/INTKDET.h"
#include "data/tables/INVENDOR.h"
#include "data/tables/JCACT.h"
#include "data/tables/JCACTALIAS.h"
#include "data/tables/JCACTCO.h"
#include "data/tables/JCACTLNK.h"
#include "data/tables/JCACTPRE.h"
#include "data/tables/JCACTPREALIAS.h"
#include "data/tables/JCBILLCODE.h"
#include "data/tables/JCBILLDET.h"
#include "data/tables/JCBILLHD.h"
#include "data/tables/JCCERTH.h"
#include "data/tables/JCCOD.h"
#include "data/tables/JCCODALIAS.h"
#include "data/tables/JCCODE.h"
#include "data/tables/JCCODEALIAS.h"
#include "data/tables/JCCODELINK.h"
#include "data/tables/JCCOH.h"
#include "data/tables/JCCOHALIAS.h"
#include "data/tables/JCCOST.h"
#include "data/tables/JCCOSTALIAS.h"
#include "data/tables/JCEXCEPT.h"
#include "data/tables/JCFIELDHOLD.h"
#include "data/tables/JCHEADER.h"
#include "data/tables/JCHEADERALIAS.h"
#include "data/tables/JCLIMITS.h"
#include "data/tables/JCMANAGER.h"
#include "data/tables/JCPHASE.h"
#include "data/tables/JCPIECE.h"
#include "data/tables/JCWAGE.h"
#include "data/tables/LBFMT.h"
#include "data/tables/LIMLIST.h"
#include "data/tables/MEMLIMIT.h"
#include "data/tables/NETUSER.h"
#include "data/tables/NOTES.h"
#include "data/tables/ORPDET.h"
#include "data/tables/ORPHEAD.h"
#include "data/tables/ORQPDET.h"
#include "data/tables/ORQPHEAD.h"
#include "data/tables/PHONE.h"
#include "data/tables/PODETAIL.h"
#include "data/tables/PODETSER.h"
#include "data/tables/POMASTER.h"
#include "data/tables/POREC.h"
#include "data/tables/PRBATCH.h"
#include "data/tables/PRBCRAFT.h"
#include "data/tables/PRCERT.h"
#include "data/tables/PRCTABLE.h"
#include "data/tables/PRCTDET.h"
#include "data/tables/PRDDEP.h"
#include "data/tables/PRDED.h"
#include "data/tables/PRDETAIL.h"
#include "data/tables/PREMP.h"
#include "data/tables/PREMPD.h"
#include "data/tables/PREMPDEP.h"
#include "data/tables/PREMPF.h"
#include "data/tables/PREMPHST.h"
#include "data/tables/PREMPL.h"
#include "data/tables/PREMPS.h"
#include "data/tables/PREMPTO.h"
#include "data/tables/PREMPTRM.h"
#include "data/tables/PRFRINGE.h"
#include "data/tables/PRHCKDET.h"
#include "data/tables/PRLIAB.h"
#include "data/tables/PRLIMITS.h"
#include "data/tables/PRLOCAL.h"
#include "data/tables/PRPRIOR.h"
#include "data/tables/PRPRIORD.h"
#include "data/tables/PRPRIORF.h"
#include "data/tables/PRPRIORL.h"
#include "data/tables/PRPRIORS.h"
#include "data/tables/PRPRIORTO.h"
#include "data/tables/PRSTATE.h"
#include "data/tables/PRSTLIAB.h"
#include "data/tables/PRSTWC.h"
#include "data/tables/PRTAXITM.h"
#include "data/tables/PRTAXTBL.h"
#include "data/tables/PRTDED.h"
#include "data/tables/PRTFRNG.h"
#include "data/tables/PRTIMDET.h"
#include "data/tables/PRTIMEOFF.h"
#include "data/tables/PRTIMHD.h"
#include "data/tables/PRTIMHDJ.h"
#include "data/tables/PRTOTRAN.h"
#include "data/tables/PRTRANS.h"
#include "data/tables/PRUNDET.h"
#include "data/tables/PRUNHD.h"
#include "data/tables/PRUNTABL.h"
#include "data/tables/PRUNTRAN.h"
#include "data/tables/PRWC.h"
#include "data/tables/SYSTEMS.h"
#include "data/tables/USERDEF.h"
#include "data/tables/USERFILE.h"
#include "data/tables/USERLOG.h"

// Each entry gives a table and the prefix used in its TLY_DECLARE_TABLE, and the two places must
// agree. In Tables.cpp, T(APVENDOR, APV) becomes TLY_DEFINE_TABLE(APVENDOR, APV). Prefixes can't
// be worked out from the names: JCCODE has JCD while JCCOD keeps JCCOD. Nothing separates the
// entries, so the macro passed in must supply any punctuation it needs. Every line but the last
// ends in a backslash. A comment inside the list must use the block form, because lines are joined
// before comments are removed and a line comment would swallow the remaining entries.
#define TLY_ALL_TABLES(T) \
  T(APBATCH, APB) \
  T(APDETAIL, APD) \
  T(APDETB, APDB) \
  T(APDETPMB, APDPB) \
  T(APDETPMT, APDP) \
  T(APHIST, APHI) \
  T(APINV, API) \
  T(APINVB, APIB) \
  T(APINVPMB, APIPB) \
  T(APINVPMT, APIP) \
  T(APLIEN, APLW) \
  T(APLIMITS, APL) \
  T(APVENDOR, APV) \
  T(ARBATCH, ARB) \
  T(ARBATCHR, ARBR) \
  T(ARCCARD, ARCC) \
  T(ARCUST, ARC) \
  T(ARDETAIL, ARD) \
  T(ARDETB, ARDB) \
  T(ARINV, ARI) \
  T(ARINVB, ARIB) \
  T(ARINVPRT, ARIP) \
  T(ARINVREC, ARIR) \
  T(ARLIMITS, ARL) \
  T(ARRCPT, ARR) \
  T(ARRCPTB, ARRB) \
  T(ARRETREC, ARRR) \
  T(ARSHIPTO, ARS) \
  T(ARTCODE, ART) \
  T(ARZIPTAX, ARZ) \
  T(CONTACT, CON) \
  T(CONTROL, CTL) \
  T(DROPLIST, DPL) \
  T(EMAILLOG, EML) \
  T(EQHEADER, EQH) \
  T(EQPRIOR, EQP) \
  T(EQPRIORM, EQPM) \
  T(GLAMORT, GLAM) \
  T(GLBAL, GLB) \
  T(GLCGMEM, GLCM) \
  T(GLCGROUP, GLCG) \
  T(GLDEP, GLD) \
  T(GLDEPMEM, GLDM) \
  T(GLDEPR, GLDR) \
  T(GLFISCAL, GLF) \
  T(GLGROUP, GLG) \
  T(GLGRPMEM, GLGM) \
  T(GLLOAN, GLL) \
  T(GLMASTER, GLM) \
  T(GLREC, GLR) \
  T(GLRECTRN, GLRT) \
  T(GLSTMT, GLST) \
  T(GLSUBACT, GLSA) \
  T(GLTRANS, GLT) \
  T(IMAGEDATA, IMD) \
  T(IMAGES, IMG) \
  T(INASHD, INAH) \
  T(INASMBLY, INA) \
  T(INCNVRT, INC) \
  T(INMASTER, INM) \
  T(INPRICE, INP) \
  T(INTICKET, INTI) \
  T(INTKDET, INTD) \
  T(INVENDOR, INV) \
  T(JCACT, JCA) \
  T(JCACTCO, JCAC) \
  T(JCACTLNK, JCAL) \
  T(JCACTPRE, JCAP) \
  T(JCBILLCODE, JCB) \
  T(JCBILLDET, JCBD) \
  T(JCBILLHD, JCBH) \
  T(JCCERTH, JCCH) \
  T(JCCOD, JCCOD) \
  T(JCCODE, JCD) \
  T(JCCODELINK, JCDL) \
  T(JCCOH, JCCOH) \
  T(JCCOST, JCC) \
  T(JCEXCEPT, JCE) \
  T(JCFIELDHOLD, JCFH) \
  T(JCHEADER, JCH) \
  T(JCLIMITS, JCL) \
  T(JCMANAGER, JCM) \
  T(JCPHASE, JCP) \
  T(JCPIECE, JCPW) \
  T(JCWAGE, JCW) \
  T(LBFMT, LBF) \
  T(LIMLIST, LL) \
  T(MEMLIMIT, ML) \
  T(NETUSER, NET) \
  T(NOTES, NOTE) \
  T(ORPDET, ORPD) \
  T(ORPHEAD, ORPH) \
  T(ORQPDET, ORQD) \
  T(ORQPHEAD, ORQH) \
  T(PHONE, PHN) \
  T(PODETAIL, POD) \
  T(PODETSER, PODS) \
  T(POMASTER, POM) \
  T(POREC, POR) \
  T(PRBATCH, PRB) \
  T(PRBCRAFT, PRBC) \
  T(PRCERT, PRC) \
  T(PRCTABLE, PRCT) \
  T(PRCTDET, PRCD) \
  T(PRDDEP, PRDD) \
  T(PRDED, PRD) \
  T(PRDETAIL, PRDET) \
  T(PREMP, PRE) \
  T(PREMPD, PRED) \
  T(PREMPDEP, PREDP) \
  T(PREMPF, PREF) \
  T(PREMPHST, PREH) \
  T(PREMPL, PREL) \
  T(PREMPS, PRES) \
  T(PREMPTO, PRETO) \
  T(PREMPTRM, PRETM) \
  T(PRFRINGE, PRF) \
  T(PRHCKDET, PRHC) \
  T(PRLIAB, PRL) \
  T(PRLIMITS, PRLM) \
  T(PRLOCAL, PRLO) \
  T(PRPRIOR, PRPR) \
  T(PRPRIORD, PRPD) \
  T(PRPRIORF, PRPF) \
  T(PRPRIORL, PRPL) \
  T(PRPRIORS, PRPS) \
  T(PRPRIORTO, PRPT) \
  T(PRSTATE, PRS) \
  T(PRSTLIAB, PRSL) \
  T(PRSTWC, PRSW) \
  T(PRTAXITM, PRTI) \
  T(PRTAXTBL, PRTX) \
  T(PRTDED, PRTDD) \
  T(PRTFRNG, PRTF) \
  T(PRTIMDET, PRTD) \
  T(PRTIMEOFF, PRTO) \
  T(PRTIMHD, PRTH) \
  T(PRTIMHDJ, PRTHJ) \
  T(PRTOTRAN, PRTOT) \
  T(PRTRANS, PRTR) \
  T(PRUNDET, PRUD) \
  T(PRUNHD, PRUH) \
  T(PRUNTABL, PRUT) \
  T(PRUNTRAN, PRUTR) \
  T(PRWC, PRWC) \
  T(SYSTEMS, SYS) \
  T(USERDEF, USD) \
  T(USERFILE, USR) \
  T(USERLOG, ULG)

// An entry has three parts: the alias, the real table it stands for and the alias's own prefix, so
// a macro written for the two-part table list doesn't suit it. A(GLTRANSALIAS, GLTRANS, GLT1)
// becomes TLY_DEFINE_ALIAS(GLTRANSALIAS, GLTRANS, GLT1) in Tables.cpp. With separate buffers, code
// can hold one GLTRANS record under GLT while it works on another under GLT1. The prefixes add 1
// to the table's prefix, except JCCODEALIAS, which uses JCD2. Tables.cpp expands this list after
// TLY_ALL_TABLES, so the real tables are defined before their aliases.
#define TLY_ALL_ALIASES(A) \
  A(GLTRANSALIAS, GLTRANS, GLT1) \
  A(INMASTERALIAS, INMASTER, INM1) \
  A(JCACTALIAS, JCACT, JCA1) \
  A(JCACTPREALIAS, JCACTPRE, JCAP1) \
  A(JCCODALIAS, JCCOD, JCCOD1) \
  A(JCCODEALIAS, JCCODE, JCD2) \
  A(JCCOHALIAS, JCCOH, JCCOH1) \
  A(JCCOSTALIAS, JCCOST, JCC1) \
  A(JCHEADERALIAS, JCHEADER, JCH1)

// Text files are kept apart from TLY_ALL_TABLES, so code that walks the real tables doesn't meet
// them; they have fields but no keys. Tables.cpp still defines them with TLY_DEF_TABLE_ENTRY, the
// macro it uses for tables, so T(EXPORT, EXP) becomes TLY_DEFINE_TABLE(EXPORT, EXP). That macro is
// created only when TLY_ALL_TABLES is defined, so this list depends on the other one being
// present. WorkFiles.h declares the same three files only where their own headers can't be found,
// which keeps them from being declared twice.
#define TLY_TEXT_FILES(T) \
  T(EXPORT, EXP) \
  T(IMPORT, IMP) \
  T(IMPORT3, IMP3)
