report "Owner Change Order" type=PrintOwnerChangeOrderQX filter="JCCOH:COID = PrintChangeOrder" order="JCCOH:COID, JCCOD:CostCode" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",9,0 {
  header height=1200 {
    field use=CompanyName picture=@s50 at=0,0,4500,260 font="Arial",12,1
    field use=SYS:Address1 picture=@s40 at=0,280,4500,200
    expression "CLIP(SYS:City) & ', ' & SYS:State & '  ' & SYS:Zip" at=0,480,4500,200
    expression "'Phone ' & CLIP(SYS:Phone) & '   Fax ' & SYS:Fax" at=0,680,4500,200
    string "CHANGE ORDER" at=4600,0,2900,300 font="Arial",14,1 align=right
    string "Page <#> of <##>" at=4600,320,2900,200 align=right
    line at=0,1060,7500,0
  }
  break on=JCCOH:COID {
    header height=2100 {
      string "Change Order No." at=0,60,1600,200 font="Arial",9,1
      field use=JCCOH:ChangeOrderID picture=@s10 at=1700,60,1500,200
      string "Date" at=4600,60,900,200 font="Arial",9,1
      field use=JCCOH:OriginationDate picture=@d1 at=5600,60,1900,200
      string "Job" at=0,300,1600,200 font="Arial",9,1
      expression "CLIP(JCH:JobID) & ' - ' & JCH:JobName" at=1700,300,5800,200
      string "Owner" at=0,540,1600,200 font="Arial",9,1
      field use=ARC:CustomerName picture=@s50 at=1700,540,4500,200
      field use=ARC:Address picture=@s40 at=1700,740,4500,200
      expression "CLIP(ARC:City) & ', ' & ARC:State & '  ' & ARC:Zip" at=1700,940,4500,200
      string "Description" at=0,1180,1600,200 font="Arial",9,1
      field use=JCCOH:Description picture=@s60 at=1700,1180,5800,200
      string "Cost Code" at=0,1800,1400,200 font="Arial",9,1
      string "Description of Work" at=1500,1800,4300,200 font="Arial",9,1
      string "Amount" at=5900,1800,1600,200 font="Arial",9,1 align=right
      line at=0,2040,7500,0
    }
    footer height=1500 {
      line at=0,40,7500,0
      string "Amount of this change order" at=1500,100,4300,200
      field use=JCCOH:ApprovedAmt picture=@n-16.2 at=5900,100,1600,200 align=right
      string "Contract sum including this change order" at=1500,340,4300,200
      field use=JCCOH:NewContractSum picture=@n-16.2 at=5900,340,1600,200 align=right
      string "Accepted by owner" at=0,900,2000,200
      line at=2100,1080,3000,0
      string "Date" at=5300,900,600,200
      line at=5900,1080,1600,0
    }
  }
  detail height=220 {
    field use=JCCOD:CostCode picture=@s14 at=0,0,1400,200
    field use=JCCOD:Specs picture=@s60 at=1500,0,4300,200
    field use=JCCOD:BudgetRevisionAmt picture=@n-14.2b at=5900,0,1600,200 align=right
  }
}
