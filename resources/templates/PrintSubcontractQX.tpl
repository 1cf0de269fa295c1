report "Subcontract" type=PrintSubcontractQX filter="JCC:RecordID = PrintContract" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",9,0 {
  header height=1100 {
    field use=CompanyName picture=@s50 at=0,0,4500,260 font="Arial",12,1
    field use=SYS:Address1 picture=@s40 at=0,280,4500,200
    expression "CLIP(SYS:City) & ', ' & SYS:State & '  ' & SYS:Zip" at=0,480,4500,200
    string "SUBCONTRACT" at=4600,0,2900,300 font="Arial",14,1 align=right
    line at=0,960,7500,0
  }
  detail height=3200 {
    string "Job" at=0,60,1700,200 font="Arial",9,1
    expression "CLIP(JCH:JobID) & ' - ' & JCH:JobName" at=1800,60,5700,200
    string "Owner" at=0,300,1700,200 font="Arial",9,1
    field use=ARC:CustomerName picture=@s50 at=1800,300,5700,200
    string "Subcontractor" at=0,540,1700,200 font="Arial",9,1
    field use=APV:VendorName picture=@s50 at=1800,540,5700,200
    string "Work to be performed" at=0,820,1700,200 font="Arial",9,1
    text "=MemoText" at=1800,820,5700,400 resize
    string "Contract amount" at=0,1400,1700,200 font="Arial",9,1
    field use=OriginalContract picture=@n-18.2 at=1800,1400,1700,200 align=right
    field use=CurrentBudgetInWords picture=@s100 at=1800,1640,5700,200
    string "Subcontractor" at=0,2500,1500,200
    line at=1600,2680,2400,0
    string "Contractor" at=4200,2500,1000,200
    line at=5300,2680,2200,0
  }
}
